// A small static file server for the browser edition. It serves the page's
// own folder (build/web/page: the page, its scripts and module, the manifest,
// the icons and the service worker) with the types browsers insist on
// (application/wasm for the game's code), and nothing else: only GET and
// HEAD, only regular files whose real path lies inside the folder, and it
// never reads a request's body. A file with a brotli or gzip copy beside it
// made by the build (lcdrive.wasm.br, lcdrive.wasm.gz) is sent as that copy
// to browsers that take it, where the copy unpacks to the file.
// Every answer is a whole file read into memory first and sent with the
// length of the bytes read, so that a file rewritten while it is served (a
// rebuild during play) never gives a body longer or shorter than its
// Content-Length.
// No request can stop it: a malformed one is answered 400, one that comes
// when the server is out of file descriptors 503, and a failure in
// answering one ends that request with 500 and a line on standard error.
//
//   node web/serve.mjs [--lan] <directory> [port]
//
// The port is 8000 unless given; 0 picks a free one. Without --lan it
// listens on 127.0.0.1 only; with --lan on every interface, and it prints
// the addresses that other machines on the network can open, then one line
// per request: time, address, method, target and status.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { constants, readFileSync } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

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

// The most files read at once, and the descriptors kept back from the
// connections: for those reads, for node's own (about 20) and for the
// refusals below.
const readsAtOnce = 8;
const refusalsAtOnce = 16;
const keptBackDescriptors = 96;

// The process's limit of open files, from /proc/self/limits; 1024, the usual
// one, where that cannot be read.
export function descriptorLimit(limits = null) {
  try {
    const text = limits ?? readFileSync('/proc/self/limits', 'utf8');
    const soft = text.match(/^Max open files\s+(\d+|unlimited)\s/m)?.[1];
    if (soft === 'unlimited') return Infinity;
    if (soft) return Number(soft);
  } catch {
    // No /proc: not Linux.
  }
  return 1024;
}

// As many connections as the limit leaves room for, the descriptors kept
// back aside, and never fewer than 16.
export const connectionLimitFor = (descriptors) =>
  Math.max(16, Math.min(descriptors, 1_000_000) - keptBackDescriptors);

// A connection that has brought nothing for this long is counted as slow, as
// is at once one that has brought part of a request head or is idle between
// requests: those give their places to new ones first.
const silentGraceMs = 250;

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
// What a server out of descriptors fails with.
const outOfDescriptors = new Set(['EMFILE', 'ENFILE']);

// Which version of a file stats describe: any write changes its ctime.
const identityOf = (stats) => `${stats.dev}:${stats.ino}:${stats.size}:${stats.mtimeMs}:${stats.ctimeMs}`;

// A file's time stamps are taken from a coarse clock; a file whose ctime is
// older than this before a read began was not written during the read.
const clockStepMs = 50;

// Waits its turn for one of readsAtOnce places; gives back the function that
// frees the place.
const readers = { running: 0, waiting: [] };
async function readPlace() {
  if (readers.running >= readsAtOnce) await new Promise((resolve) => readers.waiting.push(resolve));
  else readers.running += 1;
  return () => {
    const next = readers.waiting.shift();
    if (next) next();
    else readers.running -= 1;
  };
}

// The whole of the regular file `file` as it was read: its bytes, a tag made
// from them, and whether it stood unchanged through the read (then it may be
// kept). Null where it is not a regular file.
async function readWhole(file) {
  const free = await readPlace();
  let handle;
  try {
    const began = Date.now();
    // Without waiting: opening a named pipe would wait for a writer.
    handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK);
    const before = await handle.stat();
    if (!before.isFile()) return null;
    const body = await handle.readFile();
    const after = await handle.stat();
    const identity = identityOf(after);
    const stood = identity === identityOf(before) && after.ctimeMs < began - clockStepMs;
    const tag = createHash('sha256').update(body).digest('base64url').slice(0, 24);
    return { identity, body, tag, stood };
  } finally {
    await handle?.close();
    free();
  }
}

// The files served, by real path: each kept, once it stood still through a
// read, while it is the same version (its identity); and the reads under way,
// shared by the requests that come while a version is read.
const keptFiles = new Map();
const readsUnderWay = new Map();

// The whole of the regular file at real path `file` now, or null where there
// is none.
async function contentOf(file) {
  const stats = await stat(file);
  if (!stats.isFile()) return null;
  const identity = identityOf(stats);
  const kept = keptFiles.get(file);
  if (kept?.identity === identity) return kept;
  const key = `${file}\0${identity}`;
  let reading = readsUnderWay.get(key);
  if (!reading) {
    reading = readWhole(file).then((content) => {
      if (content?.stood) keptFiles.set(file, content);
      else keptFiles.delete(file);
      return content;
    }).finally(() => readsUnderWay.delete(key));
    readsUnderWay.set(key, reading);
  }
  return reading;
}

// The regular file that `candidate` names inside `root` (its real path), or
// null where there is none to serve: a directory, a device, a link that leads
// out of the folder.
async function findFile(root, candidate) {
  try {
    const file = await realpath(candidate);
    if (!file.startsWith(root.endsWith(sep) ? root : root + sep)) return null;
    const content = await contentOf(file);
    return content && { file, ...content };
  } catch (error) {
    if (notServable.has(error.code)) return null;
    throw error;
  }
}

// The codings the build makes copies in, the smaller first.
const copyCodings = [
  { coding: 'br', suffix: '.br', unpack: brotliDecompressSync },
  { coding: 'gzip', suffix: '.gz', unpack: gunzipSync, alias: 'x-gzip' },
];

// The weight an Accept-Encoding header gives a coding (0 where it refuses it
// or has none).
function weightOf(header, { coding, alias }) {
  if (typeof header !== 'string') return 0;
  const weights = new Map(header.split(',').map((part) => {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const weight = parameters.map((parameter) => parameter.trim().match(/^q=([0-9.]+)$/)).find(Boolean);
    return [name.trim(), weight ? Number(weight[1]) : 1];
  }));
  return weights.get(coding) ?? (alias && weights.get(alias)) ?? weights.get('*') ?? 0;
}

// Whether a copy unpacks to a file, by the tags of both: found once.
const checkedCopies = new Map();

function unpacksTo(copy, found, unpack) {
  const key = `${found.tag} ${copy.tag}`;
  let same = checkedCopies.get(key);
  if (same === undefined) {
    try {
      same = unpack(copy.body).equals(found.body);
    } catch {
      same = false;
    }
    if (checkedCopies.size > 256) checkedCopies.clear();
    checkedCopies.set(key, same);
  }
  return same;
}

// The build's copy of a file beside it that the client takes, the one it
// weighs most (the smaller on a tie), where the copy unpacks to that very
// file: a copy left from an earlier build is never sent.
async function copyFor(root, found, header) {
  const taken = copyCodings.map((coding) => ({ ...coding, weight: weightOf(header, coding) }))
    .filter(({ weight }) => weight > 0)
    .sort((a, b) => b.weight - a.weight);
  for (const { coding, suffix, unpack } of taken) {
    const copy = await findFile(root, `${found.file}${suffix}`);
    if (copy && unpacksTo(copy, found, unpack)) return { ...copy, coding };
  }
  return null;
}

function answerPlain(request, response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain', 'Content-Length': text.length, ...headers });
  response.end(request.method === 'HEAD' ? undefined : text);
}

// Whether an If-None-Match header names this tag (weakly, as it compares).
function namesTag(header, tag) {
  if (typeof header !== 'string') return false;
  return header.split(',').some((part) => {
    const named = part.trim().replace(/^W\//, '');
    return named === '*' || named === tag;
  });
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
  const copy = await copyFor(root, found, request.headers['accept-encoding']);
  const served = copy ?? found;
  // The tag names the very bytes sent.
  const tag = `"${served.tag}${copy ? `-${copy.coding}` : ''}"`;
  const headers = {
    'Content-Type': contentTypes[extname(found.file)] ?? 'application/octet-stream',
    // The service worker keeps the page for playing offline; the browser's
    // own cache would only keep an old build after a new one is served.
    'Cache-Control': 'no-store',
    ETag: tag,
    Vary: 'Accept-Encoding',
    ...(copy ? { 'Content-Encoding': copy.coding } : {}),
  };
  if (namesTag(request.headers['if-none-match'], tag)) {
    response.writeHead(304, headers).end();
    return;
  }
  // A Range header is not looked at: the whole file is the answer.
  response.writeHead(200, { ...headers, 'Content-Length': served.body.length });
  response.end(request.method === 'HEAD' ? undefined : served.body);
}

// A request's target as a log shows it: short, and only printable ASCII.
function shownTarget(target) {
  const shown = target.replace(/[^\x21-\x7e]/g, (character) => encodeURIComponent(character));
  return shown.length > 200 ? `${shown.slice(0, 200)}...` : shown;
}

const refusal = 'HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n';

// At most `limit` connections. At the limit a new connection takes the place
// of one that is not being answered: the longest waiting of those that have
// shown themselves slow (sent part of a request head, idle between requests,
// or silent for silentGraceMs), or else the longest waiting of all. A new
// connection is thus never held out by slow ones, however many there are and
// however often they come back: it keeps its place until `limit` newer ones
// have come, and a browser sends its request head at once. It is refused
// (503, or closed when many refusals are under way) only while every place
// holds a request being answered.
// Gives the set of the connections refused, which are not to be answered.
function limitConnections(server, limit) {
  const refused = new WeakSet();
  const waiting = new Map();  // socket: since when it waits for a request head, the longest first
  const busy = new Set();     // sockets with a request being answered
  let refusing = 0;
  const mayGiveWay = (socket, since, now) => socket.bytesRead > 0 || now - since >= silentGraceMs;
  server.on('connection', (socket) => {
    if (waiting.size + busy.size >= limit) {
      const now = Date.now();
      // The longest waiting of those that have shown themselves slow, or
      // else the longest waiting of all.
      let slowest = null;
      for (const [candidate, since] of waiting) {
        if (mayGiveWay(candidate, since, now)) {
          slowest = candidate;
          break;
        }
        slowest ??= candidate;
      }
      if (!slowest) {
        if (refusing >= refusalsAtOnce) {
          socket.destroy();
          return;
        }
        refusing += 1;
        refused.add(socket);
        socket.on('close', () => { refusing -= 1; });
        socket.on('error', () => {});
        socket.setTimeout(1_000, () => socket.destroy());
        socket.end(refusal);
        return;
      }
      waiting.delete(slowest);
      slowest.destroy();
    }
    waiting.set(socket, Date.now());
    socket.on('close', () => {
      waiting.delete(socket);
      busy.delete(socket);
    });
  });
  server.on('request', (request, response) => {
    const { socket } = request;
    if (refused.has(socket)) return;
    waiting.delete(socket);
    busy.add(socket);
    response.on('close', () => {
      if (busy.delete(socket) && !socket.destroyed) waiting.set(socket, Date.now());
    });
  });
  return refused;
}

// Serves `directory`; `log`, where given, is handed one line per request.
// `descriptors` is the limit of open files the connections must stay under
// (the process's own unless given).
export async function serveDirectory(directory, port = 0, host = '127.0.0.1',
  { log, descriptors = descriptorLimit() } = {}) {
  const root = await realpath(resolve(directory));
  let refused = null;
  const server = createServer({
    headersTimeout: headersTimeoutMs,
    requestTimeout: requestTimeoutMs,
    keepAliveTimeout: idleTimeoutMs,
    connectionsCheckingInterval: 1_000,
  }, (request, response) => {
    // A connection refused at the limit has had its answer.
    if (refused.has(request.socket)) {
      response.destroy();
      return;
    }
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
      if (response.headersSent) {
        response.destroy();
      } else if (outOfDescriptors.has(error.code)) {
        answerPlain(request, response, 503, 'busy, try again\n', { 'Retry-After': 1, Connection: 'close' });
      } else {
        console.error(`lcdrive: ${request.method} ${shownTarget(request.url)}: ${error.stack ?? error}`);
        answerPlain(request, response, 500, 'server error\n', { Connection: 'close' });
      }
    });
  });
  server.keepAliveTimeout = idleTimeoutMs;
  server.timeout = stalledTimeoutMs;
  server.connectionLimit = connectionLimitFor(descriptors);
  refused = limitConnections(server, server.connectionLimit);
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
