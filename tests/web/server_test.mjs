// The page server (web/serve.mjs): what it serves from its folder and what
// it refuses, the methods it answers, request bodies it never takes in, the
// build's brotli and gzip copies, malformed and random requests that must
// not stop it, files that change while they are served, slow clients that
// must not lock others out, a server out of file descriptors, and its
// command line: a port in use, bad arguments, and --lan with its log.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { request as httpRequest } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import { connectionLimitFor, descriptorLimit, networkAddresses, serveDirectory } from '../../web/serve.mjs';

const pageText = '<!doctype html><title>lcdrive</title>\n';
const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));

// A build folder with the page's folder inside it, and beside the page the
// things a build folder holds that must never be served.
function makeBuildFolder() {
  const build = mkdtempSync(join(tmpdir(), 'lcdrive-serve-'));
  const page = join(build, 'page');
  mkdirSync(join(page, 'icons'), { recursive: true });
  writeFileSync(join(build, 'CMakeCache.txt'), 'CMAKE_HOME_DIRECTORY:INTERNAL=/home/someone/lcdrive\n');
  mkdirSync(join(build, 'CMakeFiles'));
  writeFileSync(join(build, 'CMakeFiles', 'secret.txt'), 'secret\n');
  writeFileSync(join(page, 'lcdrive.html'), pageText);
  writeFileSync(join(page, 'lcdrive.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(page, 'icons', 'icon.png'), 'png\n');
  symlinkSync('/etc/passwd', join(page, 'evil'));
  symlinkSync(join(build, 'CMakeCache.txt'), join(page, 'cache'));
  symlinkSync(join(build, 'CMakeFiles'), join(page, 'files'));
  symlinkSync('lcdrive.html', join(page, 'again.html'));
  execFileSync('mkfifo', [join(page, 'pipe')]);
  return { build, page };
}

// One request on a connection of its own; gives up after two seconds, so
// that a request the server never answers fails instead of hanging.
function request(port, method, path, headers = {}) {
  return new Promise((resolve, reject) => {
    const sent = httpRequest({ host: '127.0.0.1', port, method, path, headers, agent: false, timeout: 2_000 });
    const answered = (response) => {
      let body = '';
      response.setEncoding('latin1');
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
      response.on('error', reject);
      response.on('close', () => reject(new Error(`the reply to ${method} ${path} was cut short`)));
    };
    sent.on('response', answered);
    sent.on('connect', answered);  // CONNECT's answer
    sent.on('timeout', () => sent.destroy(new Error(`no answer to ${method} ${path} within 2 s`)));
    sent.on('error', reject);
    sent.end();
  });
}

async function withServer(directory, use) {
  const server = await serveDirectory(directory);
  try {
    return await use(server.address().port, server);
  } finally {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
}

test('serves the page folder\'s regular files, and nothing that leads out of it', async () => {
  const { build, page } = makeBuildFolder();
  try {
    await withServer(page, async (port) => {
      const cases = [
        ['/', 200, 'text/html; charset=utf-8', '<!doctype html>'],
        ['/lcdrive.html', 200, 'text/html; charset=utf-8', '<!doctype html>'],
        ['/lcdrive.html?build=2', 200, 'text/html; charset=utf-8', '<!doctype html>'],
        ['/lcdrive.wasm', 200, 'application/wasm', '\0asm'],
        ['/icons/icon.png', 200, 'image/png', 'png'],
        ['/again.html', 200, 'text/html; charset=utf-8', '<!doctype html>'],  // a link that stays inside
        ['/evil', 404],                          // a link to /etc/passwd
        ['/cache', 404],                         // a link to the build folder's CMakeCache.txt
        ['/files/secret.txt', 404],              // through a linked folder outside
        ['/../CMakeCache.txt', 404],
        ['/%2e%2e/CMakeCache.txt', 404],
        ['/..%2fCMakeCache.txt', 404],
        ['/CMakeCache.txt', 404],
        ['/icons', 404],                         // a folder
        ['/pipe', 404],                          // a named pipe: reading it would wait for ever
        ['/missing.js', 404],
        ['/%E0%A4%A', 400],                      // not a well-formed address
      ];
      for (const [path, status, type, start] of cases) {
        const reply = await request(port, 'GET', path);
        assert.equal(reply.status, status, `GET ${path}`);
        if (type) {
          assert.equal(reply.headers['content-type'], type, `type of ${path}`);
          assert.ok(reply.body.startsWith(start), `body of ${path}: ${JSON.stringify(reply.body)}`);
        } else {
          assert.doesNotMatch(reply.body, /root:|CMAKE_HOME|secret/, `nothing of the file in the reply to ${path}`);
        }
      }
    });
  } finally {
    rmSync(build, { recursive: true, force: true });
  }
});

test('answers GET and HEAD, and every other method with 405', async () => {
  const { build, page } = makeBuildFolder();
  try {
    await withServer(page, async (port) => {
      const head = await request(port, 'HEAD', '/lcdrive.html');
      assert.equal(head.status, 200);
      assert.equal(head.headers['content-length'], String(pageText.length));
      assert.equal(head.body, '');
      for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS', 'TRACE', 'PATCH', 'PROPFIND', 'CONNECT']) {
        const path = method === 'CONNECT' ? '127.0.0.1:80' : '/lcdrive.html';
        const reply = await request(port, method, path);
        assert.equal(reply.status, 405, method);
        assert.equal(reply.headers.allow, 'GET, HEAD', method);
        assert.equal(reply.body, '', method);
      }
    });
  } finally {
    rmSync(build, { recursive: true, force: true });
  }
});

// Sends the head of a request with a 300 MB body, then the body for as long
// as the server takes it; returns the reply's status line and how much of the
// body reached the server.
async function sendLargeBody(port, server, method) {
  const length = 300 * 1024 * 1024;
  let serverSide;
  server.once('connection', (socket) => { serverSide = socket; });
  const socket = connect(port, '127.0.0.1');
  let reply = '';
  let closed = false;
  socket.on('data', (chunk) => { reply += chunk.toString('latin1'); });
  socket.on('error', () => {});  // the server may stop the upload by closing
  socket.on('close', () => { closed = true; });
  socket.write(`${method} /lcdrive.html HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ${length}\r\n\r\n`);
  const chunk = Buffer.alloc(64 * 1024, 0x61);
  for (let sent = 0; sent < length && !closed; sent += chunk.length) {
    if (!socket.write(chunk)) {
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, 1_000);  // the server no longer reads
        const done = () => { clearTimeout(timer); resolve(); };
        socket.once('drain', done);
        socket.once('close', done);
      });
      if (socket.writableNeedDrain) break;
    }
  }
  socket.destroy();
  await new Promise((resolve) => setTimeout(resolve, 100));
  return { statusLine: reply.split('\r\n')[0], bodyRead: serverSide.bytesRead };
}

test('never reads the body of a request', async () => {
  const { build, page } = makeBuildFolder();
  try {
    await withServer(page, async (port, server) => {
      for (const method of ['POST', 'GET']) {
        const { statusLine, bodyRead } = await sendLargeBody(port, server, method);
        assert.match(statusLine, method === 'GET' ? / 200 / : / 405 /, method);
        assert.ok(bodyRead < 16 * 1024 * 1024, `${method}: the server read ${bodyRead} bytes of a 300 MB body`);
      }
    });
  } finally {
    rmSync(build, { recursive: true, force: true });
  }
});

// Sends one raw request head on a connection of its own and gives the whole
// reply as text, once the server closes the connection or within 3 s.
function rawRequest(port, head) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    let reply = '';
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error(`no end to the reply to ${JSON.stringify(head.slice(0, 80))} within 3 s`));
    }, 3_000);
    socket.on('data', (chunk) => { reply += chunk.toString('latin1'); });
    socket.on('error', () => {});  // a reset after the reply, or instead of one
    socket.on('close', () => {
      clearTimeout(timer);
      resolve(reply);
    });
    socket.write(head);  // the server closes the connection once it has answered
  });
}

const statusOf = (reply) => Number(reply.match(/^HTTP\/1\.1 (\d{3}) /)?.[1] ?? 0);

test('a malformed request target is answered 400, and the server goes on', async () => {
  const { build, page } = makeBuildFolder();
  try {
    await withServer(page, async (port) => {
      for (const target of ['//[', 'http://[', 'http://x:99999/', 'http://a:b@[::1', '/[', '/%00', '*',
        '127.0.0.1:80', 'lcdrive.html']) {
        const reply = await rawRequest(port, `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
        assert.equal(statusOf(reply), 400, `GET ${target}`);
      }
      // The absolute form of a good address is served.
      const absolute = await rawRequest(port,
        `GET http://127.0.0.1:${port}/lcdrive.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
      assert.equal(statusOf(absolute), 200);
      assert.equal((await request(port, 'GET', '/lcdrive.html')).status, 200);
    });
  } finally {
    rmSync(build, { recursive: true, force: true });
  }
});

// A small seeded generator, so that a failing fuzz run can be repeated.
function randomNumbers(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let value = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    value ^= value + Math.imul(value ^ (value >>> 7), 61 | value);
    return ((value ^ (value >>> 14)) >>> 0) / 4294967296;
  };
}

test('thousands of random request lines never stop the server nor fail inside it', { timeout: 120_000 }, async () => {
  const { build, page } = makeBuildFolder();
  const random = randomNumbers(24);
  const pick = (items) => items[Math.floor(random() * items.length)];
  const methods = ['GET', 'HEAD', 'POST', 'get', 'G\u00e9T', 'OPTIONS', 'CONNECT', '', 'GET GET'];
  const pieces = ['/', '//', '[', ']', ':', '@', '%', '%2', '%zz', '%c0%af', '%00', '..', '?', '#', 'http://',
    'https://', 'x', ':99999', '::1', 'lcdrive.html', 'lcdrive.wasm', ' ', '\t', '\u00ff', '\u0001', '\\', '*',
    'a:b@', '%2e%2e%2f', '~', 'icons/', 'pipe', '\u00e9'];
  const versions = ['HTTP/1.1', 'HTTP/1.0', 'HTTP/2.0', 'HTTP/1.1 x', '', 'http/1.1'];
  try {
    await withServer(page, async (port) => {
      const lines = Array.from({ length: 3000 }, () => {
        const target = Array.from({ length: 1 + Math.floor(random() * 8) }, () => pick(pieces)).join('');
        return `${pick(methods)} ${target} ${pick(versions)}`;
      });
      const statuses = new Map();
      for (let first = 0; first < lines.length; first += 100) {
        const replies = await Promise.all(lines.slice(first, first + 100).map((line) =>
          rawRequest(port, `${line}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`)
            .then((reply) => [line, statusOf(reply)])));
        for (const [line, status] of replies) {
          assert.notEqual(status, 500, `a failure inside the server on ${JSON.stringify(line)}`);
          statuses.set(status, (statuses.get(status) ?? 0) + 1);
        }
      }
      assert.ok(statuses.get(400) > 0 && statuses.get(200) > 0 && statuses.get(404) > 0,
        `a mix of answers: ${JSON.stringify([...statuses])}`);
      assert.equal((await request(port, 'GET', '/lcdrive.html')).status, 200, 'still serving');
    });
  } finally {
    rmSync(build, { recursive: true, force: true });
  }
});

test('a browser gets the build\'s brotli or gzip copy as it takes them; Range gets the whole file', async () => {
  const { build, page } = makeBuildFolder();
  const script = 'console.log("lcdrive");\n'.repeat(200);
  writeFileSync(join(page, 'lcdrive.js'), script);
  writeFileSync(join(page, 'lcdrive.js.gz'), gzipSync(script));
  writeFileSync(join(page, 'lcdrive.js.br'), brotliCompressSync(script));
  const unpack = { br: brotliDecompressSync, gzip: gunzipSync };
  const get = (headers) => new Promise((resolve, reject) => {
    const sent = httpRequest({ host: '127.0.0.1', port: get.port, path: '/lcdrive.js', headers, agent: false });
    sent.on('response', (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    sent.on('error', reject);
    sent.end();
  });
  try {
    await withServer(page, async (port) => {
      get.port = port;
      const encodings = [
        ['gzip, deflate, br', 'br'],
        ['br;q=1.0, gzip;q=0.8', 'br'],
        ['br;q=0.5, gzip', 'gzip'],
        ['gzip, br;q=0', 'gzip'],
        ['x-gzip', 'gzip'],
        ['br', 'br'],
        ['*', 'br'],
        ['gzip;q=0', undefined],
        ['identity', undefined],
        [undefined, undefined],
      ];
      const tags = new Set();
      for (const [accepted, expected] of encodings) {
        const headers = accepted === undefined ? {} : { 'Accept-Encoding': accepted };
        const reply = await get(headers);
        assert.equal(reply.headers['content-encoding'], expected, `Accept-Encoding: ${accepted}`);
        assert.equal(reply.headers.vary, 'Accept-Encoding');
        assert.equal(reply.headers['content-type'], 'text/javascript; charset=utf-8');
        assert.equal(Number(reply.headers['content-length']), reply.body.length);
        assert.equal((expected ? unpack[expected](reply.body) : reply.body).toString(), script, `body for ${accepted}`);
        tags.add(`${expected} ${reply.headers.etag}`);
        // The tag names this very body: asked again with it, nothing is sent.
        const again = await get({ ...headers, 'If-None-Match': reply.headers.etag });
        assert.equal(again.status, 304, `If-None-Match for ${accepted}`);
        assert.equal(again.body.length, 0);
      }
      assert.equal(new Set([...tags].map((tag) => tag.split(' ')[1])).size, 3, `a tag for each body: ${[...tags]}`);
      // Copies of another build are not the file's.
      writeFileSync(join(page, 'lcdrive.js.gz'), gzipSync(`${script}// an earlier build\n`));
      writeFileSync(join(page, 'lcdrive.js.br'), Buffer.from('not brotli at all'));
      for (const accepted of ['gzip, deflate, br', 'gzip', 'br']) {
        const stale = await get({ 'Accept-Encoding': accepted });
        assert.equal(stale.headers['content-encoding'], undefined, accepted);
        assert.equal(stale.body.toString(), script, accepted);
      }

      const ranged = await request(port, 'GET', '/lcdrive.html', { Range: 'bytes=5-9' });
      assert.equal(ranged.status, 200);
      assert.equal(ranged.body, pageText);
    });
  } finally {
    rmSync(build, { recursive: true, force: true });
  }
});

// Runs the server's command line until it prints its address or ends; with
// `descriptors`, under that limit of open files.
function runServe(args, descriptors) {
  return new Promise((resolve) => {
    const command = descriptors ? ['bash', ['-c', `ulimit -n ${descriptors} && exec "$0" "$@"`, process.execPath]]
      : [process.execPath, []];
    const child = spawn(command[0], [...command[1], serveScript, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '', stderr = '';
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      if (/127\.0\.0\.1:\d+/.test(stdout) && (!args.includes('--lan') || stdout.split('\n').length > 2))
        resolve({ child, stdout, stderr, status: null });
    });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('exit', (status) => resolve({ child, stdout, stderr, status }));
  });
}

function assertOnePlainLine(text, pattern) {
  const lines = text.trimEnd().split('\n');
  assert.equal(lines.length, 1, `one line, not: ${text}`);
  assert.match(lines[0], pattern);
  assert.doesNotMatch(text, /\n\s+at |Error:|node:/, 'no stack trace');
}

test('the command line answers a port in use and bad arguments with one plain line', async () => {
  const { build, page } = makeBuildFolder();
  const taken = createServer();
  await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
  try {
    const port = taken.address().port;
    const inUse = await runServe([page, String(port)]);
    assert.equal(inUse.status, 1);
    assertOnePlainLine(inUse.stderr, new RegExp(`port ${port} is in use`));
    for (const args of [[page, '--help'], [page, 'abc'], [page, '70000'], [page, '-1'], [page, '8000', 'more'],
      ['--help'], []]) {
      const bad = await runServe(args);
      assert.equal(bad.status, 2, args.join(' '));
      assertOnePlainLine(bad.stderr, /^(usage: |lcdrive: .* is not a port)/);
    }
  } finally {
    taken.close();
    rmSync(build, { recursive: true, force: true });
  }
});

test('listens on 127.0.0.1 only, unless --lan asks for every interface', async (t) => {
  const addresses = networkAddresses();
  if (addresses.length === 0) {
    t.skip('this machine has no network address to try');
    return;
  }
  const { build, page } = makeBuildFolder();
  const started = [];
  try {
    const local = await runServe([page, '0']);
    started.push(local.child);
    const localPort = Number(local.stdout.match(/127\.0\.0\.1:(\d+)/)[1]);
    assert.equal((await fetch(`http://127.0.0.1:${localPort}/lcdrive.html`)).status, 200);
    await assert.rejects(fetch(`http://${addresses[0]}:${localPort}/lcdrive.html`), 'not reachable from the network');

    const lan = await runServe(['--lan', page, '0']);
    started.push(lan.child);
    const shown = [...lan.stdout.matchAll(/on the network: (http:\S+)/g)].map((match) => match[1]);
    assert.ok(shown.length > 0, lan.stdout);
    for (const address of shown) assert.equal((await fetch(address)).status, 200, address);
    const lanPort = new URL(shown[0]).port;
    assert.equal((await fetch(`http://127.0.0.1:${lanPort}/lcdrive.html`)).status, 200);
  } finally {
    for (const child of started) child.kill();
    rmSync(build, { recursive: true, force: true });
  }
});

test('with --lan every request is logged: time, address, method, target, status', async () => {
  const { build, page } = makeBuildFolder();
  const server = await runServe(['--lan', page, '0']);
  try {
    const port = Number(server.stdout.match(/127\.0\.0\.1:(\d+)/)[1]);
    let printed = '';
    server.child.stdout.on('data', (chunk) => { printed += chunk; });
    assert.equal((await request(port, 'GET', '/lcdrive.html')).status, 200);
    assert.equal((await request(port, 'HEAD', '/missing.js')).status, 404);
    const deadline = Date.now() + 5_000;
    let logged = [];
    while (logged.length < 2 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      logged = printed.split('\n').filter(Boolean);
    }
    const entry = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \S*127\.0\.0\.1 (\S+) (\S+) (\d{3})$/;
    assert.deepEqual(logged.map((line) => line.match(entry)?.slice(1)),
      [['GET', '/lcdrive.html', '200'], ['HEAD', '/missing.js', '404']], logged.join('\n'));
  } finally {
    server.child.kill();
    rmSync(build, { recursive: true, force: true });
  }
});

// Clients that send the head of a request a byte at a time, as slowly as
// the server lets them.
function trickle(port, count) {
  const clients = [];
  for (let i = 0; i < count; ++i) {
    const socket = connect(port, '127.0.0.1');
    const client = { socket, opened: Date.now(), closed: null };
    socket.on('error', () => {});
    socket.on('close', () => { client.closed = Date.now(); });
    socket.write('GET /lcdrive.html HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ');
    client.timer = setInterval(() => { if (!socket.destroyed) socket.write('a'); }, 500);
    clients.push(client);
  }
  return clients;
}

test('a thousand slow clients under 1024 descriptors neither lock others out nor stay for long', { timeout: 60_000 },
  async () => {
    const { build, page } = makeBuildFolder();
    const server = await runServe([page, '0'], 1024);
    let slow = [];
    try {
      const port = Number(server.stdout.match(/127\.0\.0\.1:(\d+)/)[1]);
      slow = trickle(port, 1000);
      await new Promise((resolve) => setTimeout(resolve, 1_500));
      for (let i = 0; i < 5; ++i) assert.equal((await request(port, 'GET', '/lcdrive.html')).status, 200);
      // Each is cut off a few seconds after it came, whatever it still sends.
      const deadline = Date.now() + 15_000;
      while (slow.some((client) => !client.closed) && Date.now() < deadline)
        await new Promise((resolve) => setTimeout(resolve, 100));
      const longest = Math.max(...slow.map((client) => (client.closed ?? Date.now()) - client.opened));
      assert.ok(longest < 10_000, `a slow client was held for ${longest} ms`);
      assert.equal(server.child.exitCode, null, 'the server still runs');
    } finally {
      for (const client of slow) {
        clearInterval(client.timer);
        client.socket.destroy();
      }
      server.child.kill();
      rmSync(build, { recursive: true, force: true });
    }
  });

// A process that rewrites `file` in place without a pause, as a build does,
// between versions of different lengths; ended by kill().
function rewriteContinuously(file) {
  const writer = `
    const { writeFileSync } = require('node:fs');
    const versions = [17, 3_000, 90_000, 250_000, 1].map((length, i) => Buffer.alloc(length, 97 + i));
    for (let i = 0; ; i = (i + 1) % versions.length) writeFileSync(process.argv[1], versions[i]);`;
  return spawn(process.execPath, ['-e', writer, file], { stdio: 'ignore' });
}

// The replies in `text`, each cut at the length its head gives: the head,
// the length and the body; and what follows the last whole reply.
function splitReplies(text) {
  const replies = [];
  let rest = text;
  for (;;) {
    const headEnd = rest.indexOf('\r\n\r\n');
    if (!rest.startsWith('HTTP/1.1 ') || headEnd < 0) break;
    const head = rest.slice(0, headEnd);
    const length = Number(head.match(/^content-length: *(\d+)$/im)?.[1]);
    const body = rest.slice(headEnd + 4, headEnd + 4 + length);
    if (body.length < length) break;
    replies.push({ head, length, body });
    rest = rest.slice(headEnd + 4 + length);
  }
  return { replies, rest };
}

test('a file rewritten while it is served: every body as long as its Content-Length', { timeout: 60_000 },
  async () => {
    const { build, page } = makeBuildFolder();
    const file = join(page, 'lcdrive.wasm');
    const writer = rewriteContinuously(file);
    try {
      await withServer(page, async (port) => {
        // Each on a connection of its own, which the server closes after the
        // reply: what came is the whole reply.
        const closeHead = 'GET /lcdrive.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n';
        const wrong = [];
        for (let round = 0; round < 4; ++round) {
          const replies = await Promise.all(Array.from({ length: 40 }, () => rawRequest(port, closeHead)));
          for (const reply of replies) {
            const headEnd = reply.indexOf('\r\n\r\n');
            const length = Number(reply.slice(0, headEnd).match(/^content-length: *(\d+)$/im)?.[1]);
            const body = reply.length - headEnd - 4;
            if (statusOf(reply) !== 200 || body !== length) wrong.push(`${statusOf(reply)}: ${body} bytes for ${length}`);
          }
        }
        assert.deepEqual(wrong, [], `${wrong.length} of 160 replies wrong`);

        // 400 requests one after another on one connection: each reply must
        // end where its length says, the next begin there.
        const socket = connect(port, '127.0.0.1');
        socket.on('error', () => {});
        let text = '';
        let arrived = () => {};
        socket.on('data', (chunk) => {
          text += chunk.toString('latin1');
          arrived();
        });
        try {
          for (let i = 0; i < 400; ++i) {
            socket.write('GET /lcdrive.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
            const deadline = Date.now() + 3_000;
            let split = splitReplies(text);
            while (split.replies.length === 0) {
              assert.ok(!split.rest.length || 'HTTP/1.1 '.startsWith(split.rest.slice(0, 9)) ||
                split.rest.startsWith('HTTP/1.1 '), `reply ${i} does not begin where reply ${i - 1} ended`);
              const left = deadline - Date.now();
              assert.ok(left > 0, `reply ${i} never ended where its Content-Length says (${split.rest.length} bytes)`);
              await new Promise((resolve) => {
                const timer = setTimeout(resolve, left);
                arrived = () => { clearTimeout(timer); resolve(); };
              });
              split = splitReplies(text);
            }
            const [reply] = split.replies;
            assert.match(reply.head, /^HTTP\/1\.1 200 /, `reply ${i}`);
            text = split.rest;
          }
          // Nothing beyond the last reply's length.
          await new Promise((resolve) => setTimeout(resolve, 100));
          assert.equal(text, '', 'bytes after the last reply');
        } finally {
          socket.destroy();
        }
      });
    } finally {
      writer.kill();
      rmSync(build, { recursive: true, force: true });
    }
  });

// Slow clients that connect again as soon as they are dropped, in a process
// of their own as they would be on another machine: each sends the start of
// a request head and then a byte every half second. Resolves once they have
// made `made` connections between them.
async function slowReconnecting(port, count, made) {
  const clients = `
    const { connect } = require('node:net');
    const [port, count] = process.argv.slice(1).map(Number);
    let connections = 0;
    const start = () => {
      const socket = connect(port, '127.0.0.1');
      if (++connections % 100 === 0) process.stdout.write(connections + '\\n');
      socket.on('error', () => {});
      socket.on('connect', () => socket.write('GET /lcdrive.html HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\nX-Slow: '));
      const timer = setInterval(() => { if (!socket.destroyed) socket.write('a'); }, 500);
      socket.on('close', () => {
        clearInterval(timer);
        setImmediate(start);
      });
    };
    for (let i = 0; i < count; ++i) start();`;
  const child = spawn(process.execPath, ['-e', clients, String(port), String(count)], { stdio: ['ignore', 'pipe', 'inherit'] });
  const slow = { child, connections: 0 };
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the slow clients made only ${slow.connections} connections in 10 s`)), 10_000);
    child.stdout.on('data', (chunk) => {
      slow.connections = Number(String(chunk).trim().split('\n').pop());
      if (slow.connections >= made) {
        clearTimeout(timer);
        resolve();
      }
    });
  });
  return slow;
}

for (const descriptors of [256, 1024]) {
  test(`600 slow clients that come back when dropped, under ${descriptors} descriptors, let others in`,
    { timeout: 90_000 }, async () => {
      const { build, page } = makeBuildFolder();
      const server = await runServe([page, '0'], descriptors);
      const port = Number(server.stdout.match(/127\.0\.0\.1:(\d+)/)[1]);
      let slow;
      try {
        // Until the slow ones have filled every place the server has, and come back.
        slow = await slowReconnecting(port, 600, 1_200);
        const statuses = [];
        for (let i = 0; i < 20; ++i)
          statuses.push(await request(port, 'GET', '/lcdrive.html').then((reply) => reply.status, (error) => error.code ?? error.message));
        assert.deepEqual(statuses, Array(20).fill(200), `${slow.connections} slow connections made`);
        assert.equal(server.child.exitCode, null, 'the server still runs');
      } finally {
        slow?.child.kill();
        server.child.kill();
        rmSync(build, { recursive: true, force: true });
      }
    });
}

test('out of file descriptors, a request is answered 503, never 500', { timeout: 60_000 }, async () => {
  const { build, page } = makeBuildFolder();
  // Too few for node's own, the connections and the reads of a file that
  // keeps changing, so that opening it fails for some.
  const server = await runServe([page, '0'], 34);
  const writer = rewriteContinuously(join(page, 'lcdrive.wasm'));
  try {
    const port = Number(server.stdout.match(/127\.0\.0\.1:(\d+)/)[1]);
    const statuses = new Map();
    for (let round = 0; round < 10; ++round) {
      const replies = await Promise.all(Array.from({ length: 40 }, () =>
        request(port, 'GET', '/lcdrive.wasm').then((reply) => reply.status, () => 'no answer')));
      for (const status of replies) statuses.set(status, (statuses.get(status) ?? 0) + 1);
    }
    const shown = JSON.stringify([...statuses]);
    assert.ok(!statuses.has(500), `answers: ${shown}`);
    assert.ok(statuses.get(503) > 0 && statuses.get(200) > 0, `answers: ${shown}`);
    assert.equal(server.child.exitCode, null, 'the server still runs');
  } finally {
    writer.kill();
    server.child.kill();
    rmSync(build, { recursive: true, force: true });
  }
});

test('the connection limit follows the limit of open files the process has', () => {
  const limits = (soft) => 'Limit                     Soft Limit           Hard Limit           Units     \n' +
    'Max processes             63448                63448                processes \n' +
    `Max open files            ${soft.padEnd(20)} 524288               files     \n`;
  const cases = [['256', 160], ['1024', 928], ['20000', 19904], ['100', 16], ['unlimited', 1_000_000 - 96]];
  for (const [soft, connections] of cases)
    assert.equal(connectionLimitFor(descriptorLimit(limits(soft))), connections, soft);
  assert.equal(descriptorLimit('no such line\n'), 1024, 'the usual limit where none is found');
});
