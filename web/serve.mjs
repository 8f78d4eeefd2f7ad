// A small static file server for the browser edition. It serves the page's
// own folder (build/web/page: the page, its scripts and module, the manifest,
// the icons and the service worker) with the types browsers insist on
// (application/wasm for the game's code), and nothing else: only GET and
// HEAD, only regular files whose real path lies inside the folder, and it
// never reads a request's body. A file with a gzip copy beside it made by the
// build (lcdrive.wasm.gz) is sent as that copy to browsers that take gzip,
// where the copy unpacks to the file.
// No request can stop it: a malformed one is answered 400, and a failure in
// answering one ends that request with 500 and a line on standard error.
//
//   node web/serve.mjs [--lan] <directory> [port]
//
// The port is 8000 unless given; 0 picks a free one. Without --lan it
// listens on 127.0.0.1 only; with --lan on every interface, and it prints
// the addresses that other machines on the network can open, then one line
// per request: time, address, method, target and status.
import { createServer } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream';
import { pathToFileURL } from 'node:url';
import { gunzipSync } from 'node:zlib';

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

// A client gets a few seconds for the head of its request and may stay idle
// as long between requests; a connection on which no byte moves either way
// for longer is closed. Slow clients thus hold a connection for seconds, not
// minutes.
const headersTimeoutMs = 5_000;
const requestTimeoutMs = 10_000;
const idleTimeoutMs = 5_000;
const stalledTimeoutMs = 10_000;
// Well under the usual 1024 descriptors. At the limit a new connection takes
// the place of the one that has waited longest for a request head, if that
// has waited this long, and is refused otherwise.
const connectionLimit = 512;
const slowHeadMs = 1_000;
// Files up to this size are kept in memory once, for every request, for as
// long as they stay as they are; larger ones are read afresh for each.
const keptFileLimit = 32 * 1024 * 1024;

// The decoded path a request's target names, or null where the target is not
// a well-formed address: origin form (/path?query) or absolute form
// (http://host/path?query).
const pathCharacters = /^\/(?:[A-Za-z0-9\-._~!$&'()*+,;=:@/]|%[0-9A-Fa-f]{2})*$/;
function pathOfTarget(target) {
  let path;
  if (/^https?:\/\//i.test(target)) {
    try {
      path = new URL(target).pathname;
    } catch {
      return null;
    }
  } else {
    path = target.replace(/[?#][^]*$/, '');
  }
  if (!pathCharacters.test(path)) return null;
  try {
    path = decodeURIComponent(path);
  } catch {
    return null;
  }
  // eslint-disable-next-line no-control-regex
  return /[\x00-\x1f\x7f]/.test(path) ? null : path;
}

// What a file that cannot be served fails with; any other failure is the
// server's own.
const notServable = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG', 'EACCES', 'EPERM', 'EISDIR', 'ENXIO']);

// The regular file at `candidate`, opened, or null where there is none to
// serve: a directory, a device, a link that leads out of the folder.
async function findFile(root, candidate) {
  let file, handle;
  try {
    file = await realpath(candidate);
    if (!file.startsWith(root.endsWith(sep) ? root : root + sep)) return null;
    // Without waiting: opening a named pipe would wait for a writer.
    handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK);
    const stats = await handle.stat();
    if (stats.isFile()) return { file, handle, stats };
  } catch (error) {
    await handle?.close();
    if (notServable.has(error.code)) return null;
    throw error;
  }
  await handle.close();
  return null;
}

// The files served, each kept once while it is the same file of the same
// size and time: by real path, the file's identity and its body (a promise,
// shared by the requests that come while it is read).
const keptFiles = new Map();

const identityOf = (stats) => `${stats.dev}:${stats.ino}:${stats.size}:${stats.mtimeMs}`;

function keptBody({ file, handle, stats }) {
  const identity = identityOf(stats);
  let kept = keptFiles.get(file);
  if (kept?.identity !== identity) {
    kept = { identity, body: handle.readFile() };
    keptFiles.set(file, kept);
    kept.body.then((body) => {
      // Changed while it was read: served this once, never kept.
      if (body.length !== stats.size && keptFiles.get(file) === kept) keptFiles.delete(file);
    }, () => {
      if (keptFiles.get(file) === kept) keptFiles.delete(file);
    });
  }
  return kept.body;
}

// True when an Accept-Encoding header takes gzip.
function acceptsGzip(header) {
  if (typeof header !== 'string') return false;
  const weights = new Map(header.split(',').map((part) => {
    const [coding, ...parameters] = part.trim().toLowerCase().split(';');
    const weight = parameters.map((parameter) => parameter.trim().match(/^q=([0-9.]+)$/)).find(Boolean);
    return [coding.trim(), weight ? Number(weight[1]) : 1];
  }));
  return (weights.get('gzip') ?? weights.get('x-gzip') ?? weights.get('*') ?? 0) > 0;
}

// Whether a file's gzip copy holds the file as it is now, by real path of
// the file: the two files' identities and the answer, found once.
const checkedCopies = new Map();

// The build's gzip copy of a file beside it (lcdrive.wasm.gz), where it
// unpacks to that very file: a copy left from an earlier build is never sent.
async function gzipCopy(root, found) {
  const copy = await findFile(root, `${found.file}.gz`);
  if (!copy) return null;
  if (Math.max(copy.stats.size, found.stats.size) <= keptFileLimit) {
    const identities = `${identityOf(found.stats)} ${identityOf(copy.stats)}`;
    let checked = checkedCopies.get(found.file);
    if (checked?.identities !== identities) {
      checked = {
        identities,
        same: Promise.all([keptBody(found), keptBody(copy)]).then(([body, packed]) => {
          try {
            return gunzipSync(packed).equals(body);
          } catch {
            return false;
          }
        }),
      };
      checkedCopies.set(found.file, checked);
    }
    if (await checked.same) return copy;
  }
  await copy.handle.close();
  return null;
}

function answerPlain(request, response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain', 'Content-Length': text.length, ...headers });
  response.end(request.method === 'HEAD' ? undefined : text);
}

async function answer(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD', 'Content-Length': 0, Connection: 'close' }).end();
    return;
  }
  let path = pathOfTarget(request.url);
  if (path === null) {
    answerPlain(request, response, 400, 'bad request\n');
    return;
  }
  if (path === '/') path = `/${indexPage}`;
  const found = await findFile(root, resolve(root, `.${path}`));
  if (!found) {
    answerPlain(request, response, 404, 'not found\n');
    return;
  }
  const opened = [found.handle];
  try {
    const copy = acceptsGzip(request.headers['accept-encoding']) ? await gzipCopy(root, found) : null;
    if (copy) opened.push(copy.handle);
    const served = copy ?? found;
    const { size, mtimeMs } = served.stats;
    const tag = `"${size.toString(16)}-${Math.floor(mtimeMs).toString(16)}${copy ? '-gzip' : ''}"`;
    const headers = {
      'Content-Type': contentTypes[extname(found.file)] ?? 'application/octet-stream',
      // The service worker keeps the page for playing offline; the browser's
      // own cache would only keep an old build after a new one is served.
      'Cache-Control': 'no-store',
      ETag: tag,
      Vary: 'Accept-Encoding',
      ...(copy ? { 'Content-Encoding': 'gzip' } : {}),
    };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    // A Range header is not looked at: the whole file is the answer.
    response.writeHead(200, { ...headers, 'Content-Length': size });
    if (request.method === 'HEAD') {
      response.end();
    } else if (size <= keptFileLimit) {
      response.end(await keptBody(served));
    } else {
      opened.splice(opened.indexOf(served.handle), 1);  // the stream closes it
      pipeline(served.handle.createReadStream({ start: 0, end: size - 1 }), response, () => {});
    }
  } finally {
    await Promise.all(opened.map((handle) => handle.close()));
  }
}

// A request's target as a log shows it: short, and only printable ASCII.
function shownTarget(target) {
  const shown = target.replace(/[^\x21-\x7e]/g, (character) => encodeURIComponent(character));
  return shown.length > 200 ? `${shown.slice(0, 200)}...` : shown;
}

// At the limit, a new connection takes the place of the one that has waited
// longest (at least slowHeadMs) for the head of a request, or is refused.
function limitConnections(server) {
  const waiting = new Map();  // socket: since when it waits for a request head, the longest first
  const busy = new Set();     // sockets with a request being answered
  server.on('connection', (socket) => {
    if (waiting.size + busy.size >= connectionLimit) {
      const [longest, since] = waiting.entries().next().value ?? [];
      if (!longest || Date.now() - since < slowHeadMs) {
        socket.destroy();
        return;
      }
      waiting.delete(longest);
      longest.destroy();
    }
    waiting.set(socket, Date.now());
    socket.on('close', () => {
      waiting.delete(socket);
      busy.delete(socket);
    });
  });
  server.on('request', (request, response) => {
    const { socket } = request;
    waiting.delete(socket);
    busy.add(socket);
    response.on('close', () => {
      if (busy.delete(socket) && !socket.destroyed) waiting.set(socket, Date.now());
    });
  });
}

// Serves `directory`; `log`, where given, is handed one line per request.
export async function serveDirectory(directory, port = 0, host = '127.0.0.1', { log } = {}) {
  const root = await realpath(resolve(directory));
  const server = createServer({
    headersTimeout: headersTimeoutMs,
    requestTimeout: requestTimeoutMs,
    keepAliveTimeout: idleTimeoutMs,
    connectionsCheckingInterval: 1_000,
  }, (request, response) => {
    // The body of a request is never read: a request that brings one ends
    // its connection, so that the rest of the body is not taken in either.
    const hasBody = request.headers['transfer-encoding'] !== undefined ||
      Number(request.headers['content-length'] ?? 0) > 0;
    if (hasBody) response.shouldKeepAlive = false;
    if (log) {
      const { remoteAddress } = request.socket;
      response.on('close', () => log(`${new Date().toISOString()} ${remoteAddress} ${request.method} ` +
        `${shownTarget(request.url)} ${response.statusCode}`));
    }
    // Whatever goes wrong in answering one request ends that request only.
    answer(root, request, response).catch((error) => {
      console.error(`lcdrive: ${request.method} ${shownTarget(request.url)}: ${error.stack ?? error}`);
      if (response.headersSent) response.destroy();
      else answerPlain(request, response, 500, 'server error\n', { Connection: 'close' });
    });
  });
  server.keepAliveTimeout = idleTimeoutMs;
  server.timeout = stalledTimeoutMs;
  limitConnections(server);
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
    // On the network, the person running it sees who loads the page; a
    // reader of the log that goes away does not stop the server.
    if (lan) process.stdout.on('error', () => {});
    server = await serveDirectory(directory, port, lan ? null : '127.0.0.1',
      lan ? { log: (line) => console.log(line) } : {});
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
