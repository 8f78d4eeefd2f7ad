// scripts/web, the command that builds the browser edition and serves it:
// its usage, bad arguments and a port in use answered with one plain line,
// and what it serves: the page folder, never the rest of the build.
//
// Run by scripts/web-test once the page is built, so that scripts/web here
// only finds its build up to date.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';

import { webDirectory } from './browser.mjs';
import { readPageFacts } from './page_facts.mjs';

const repository = fileURLToPath(new URL('../..', import.meta.url));

// Runs scripts/web until it prints the address it serves on or ends.
function runWeb(args) {
  return new Promise((resolve) => {
    const child = spawn('scripts/web', args, { cwd: repository, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    let stdout = '', stderr = '';
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const serving = stdout.match(/^lcdrive: http:\/\/127\.0\.0\.1:(\d+)\//m);
      if (serving) resolve({ child, stdout, stderr, status: null, port: Number(serving[1]) });
    });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('exit', (status) => resolve({ child, stdout, stderr, status }));
  });
}

test('--help prints the usage, builds nothing and succeeds', async () => {
  for (const flag of ['--help', '-h']) {
    const { status, stdout, stderr } = await runWeb([flag]);
    assert.equal(status, 0, flag);
    assert.match(stdout, /^usage: scripts\/web \[--lan\] \[port\]/);
    assert.match(stdout, /--lan/);
    assert.doesNotMatch(stdout, /Built target|Linking/, 'nothing built');
    assert.equal(stderr, '');
  }
});

test('a bad argument is one plain line, before anything is built', async () => {
  for (const args of [['--bogus'], ['port'], ['70000'], ['80', 'x'], ['8000', '8001'], ['-1']]) {
    const { status, stdout, stderr } = await runWeb(args);
    assert.equal(status, 2, args.join(' '));
    assert.equal(stdout, '', 'nothing built');
    assert.match(stderr, /^scripts\/web: (unknown argument '[^']+'|one port only, .*) \(scripts\/web --help lists .*\)\n$/);
  }
});

test('a port in use is one plain line and status 1', async () => {
  const taken = createServer();
  await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
  try {
    const port = taken.address().port;
    const { status, stderr } = await runWeb([String(port)]);
    assert.equal(status, 1);
    // Last, after whatever building said.
    assert.match(stderr, new RegExp(`(^|\n)lcdrive: port ${port} is in use; give another one\n$`));
    assert.doesNotMatch(stderr, /EADDRINUSE|\n\s+at /, 'no stack trace');
  } finally {
    taken.close();
  }
});

test('serves the page and what installing it needs, never the build folder', async () => {
  const served = await runWeb(['0']);
  assert.ok(served.port, `an address printed: ${served.stdout}${served.stderr}`);
  try {
    const base = `http://127.0.0.1:${served.port}`;
    for (const file of ['/CMakeCache.txt', '/Makefile', '/cmake_install.cmake', '/page/lcdrive.html',
      '/../CMakeCache.txt', '/CMakeFiles/CMakeOutput.log'])
      assert.equal((await fetch(base + file)).status, 404, file);
    const { kept, worker } = readPageFacts(webDirectory);
    for (const file of ['/', ...[...kept, worker].map((name) => `/${name}`)])
      assert.equal((await fetch(base + file, { method: 'HEAD' })).status, 200, file);
  } finally {
    process.kill(-served.child.pid);
  }
});
