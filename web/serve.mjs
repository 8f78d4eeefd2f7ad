// A small static file server for the browser edition. It serves the page's
// own folder (build/web/page: the page, its script and module, the manifest,
// the icons and the service worker) with the types browsers insist on
// (application/wasm for the game's code), and nothing else: only GET and
// HEAD, only regular files whose real path lies inside the folder, and it
// never reads a request's body.
//
//   node web/serve.mjs [--lan] <directory> [port]
//
// The port is 8000 unless given; 0 picks a free one. Without --lan it
// listens on 127.0.0.1 only; with --lan on every interface, and it prints
// the addresses that other machines on the network can open.
import { createServer } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// The page a bare address opens.
const indexPage = 'lcdrive.html';

// The file that a request's path names, or null where there is none to
// serve: a directory, a device, a link that leads out of the folder.
async function fileToServe(root, pathname) {
  let path;
  try {
    path = decodeURIComponent(pathname);
  } catch {
    return { status: 400 };
  }
  if (path === '/') path = `/${indexPage}`;
  let file;
  try {
    file = await realpath(resolve(root, `.${path}`));
  } catch {
    return { status: 404 };
  }
  if (!file.startsWith(root.endsWith(sep) ? root : root + sep)) return { status: 404 };
  let handle;
  try {
    // Without waiting: opening a named pipe would wait for a writer.
    handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK);
    const stats = await handle.stat();
    if (!stats.isFile()) return { status: 404 };
    return { status: 200, file, body: await handle.readFile() };
  } catch {
    return { status: 404 };
  } finally {
    await handle?.close();
  }
}

export async function serveDirectory(directory, port = 0, host = '127.0.0.1') {
  const root = await realpath(resolve(directory));
  const server = createServer(async (request, response) => {
    // The body of a request is never read: a request that brings one ends
    // its connection, so that the rest of the body is not taken in either.
    const hasBody = request.headers['transfer-encoding'] !== undefined ||
      Number(request.headers['content-length'] ?? 0) > 0;
    if (hasBody) response.shouldKeepAlive = false;
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD', 'Content-Length': 0, Connection: 'close' }).end();
      return;
    }
    const { status, file, body } = await fileToServe(root, new URL(request.url, 'http://host').pathname);
    if (status !== 200) {
      const text = status === 400 ? 'bad request\n' : 'not found\n';
      response.writeHead(status, { 'Content-Type': 'text/plain', 'Content-Length': text.length });
      response.end(request.method === 'HEAD' ? undefined : text);
      return;
    }
    response.writeHead(200, {
      'Content-Type': contentTypes[extname(file)] ?? 'application/octet-stream',
      'Content-Length': body.length,
      // The service worker keeps the page for playing offline; the browser's
      // own cache would only keep an old build after a new one is served.
      'Cache-Control': 'no-store',
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  // CONNECT comes apart from the other methods, on a connection of its own.
  server.on('connect', (request, socket) => {
    socket.end('HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
  });
  return new Promise((resolveListening, reject) => {
    server.once('error', reject);
    // No host listens on every interface, IPv6 as well where there is one.
    server.listen(port, host ?? undefined, () => resolveListening(server));
  });
}

// The addresses of this machine that another one on the network can reach.
export function networkAddresses() {
  return Object.values(networkInterfaces()).flat()
    .filter((address) => address.family === 'IPv4' && !address.internal)
    .map((address) => address.address);
}

const usage = 'usage: node web/serve.mjs [--lan] <directory> [port]';

function fail(line, status) {
  console.error(line);
  process.exit(status);
}

async function main(args) {
  const lan = args[0] === '--lan';
  if (lan) args = args.slice(1);
  const [directory, portText = '8000', ...rest] = args;
  if (!directory || directory.startsWith('-') || rest.length > 0) fail(usage, 2);
  if (!/^\d{1,5}$/.test(portText) || Number(portText) > 65535)
    fail(`lcdrive: '${portText}' is not a port (a number from 0 to 65535)`, 2);
  const port = Number(portText);
  let server;
  try {
    server = await serveDirectory(directory, port, lan ? null : '127.0.0.1');
  } catch (error) {
    if (error.code === 'EADDRINUSE') fail(`lcdrive: port ${port} is in use; give another one`, 1);
    if (error.code === 'EACCES') fail(`lcdrive: port ${port} needs privileges; give one above 1023`, 1);
    if (error.code === 'ENOENT') fail(`lcdrive: no folder ${directory}`, 1);
    fail(`lcdrive: cannot serve on port ${port}: ${error.message}`, 1);
  }
  const listening = server.address().port;
  console.log(`lcdrive: http://127.0.0.1:${listening}/${indexPage}`);
  if (!lan) return;
  const addresses = networkAddresses();
  if (addresses.length === 0) console.log('lcdrive: listening on every interface, but this machine has no network address');
  for (const address of addresses) console.log(`lcdrive: on the network: http://${address}:${listening}/${indexPage}`);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) await main(process.argv.slice(2));
