// The page server (web/serve.mjs): what it serves from its folder and what
// it refuses, the methods it answers, request bodies it never takes in, and
// its command line: a port in use, bad arguments, and --lan.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { request as httpRequest } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { networkAddresses, serveDirectory } from '../../web/serve.mjs';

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

// Runs the server's command line until it prints its address or ends.
function runServe(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [serveScript, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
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
