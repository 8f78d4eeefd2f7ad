// The page server under a crowd: its memory before and at the peak of many
// parallel GETs of one file, each on a connection of its own, and how many
// were answered in full. A benchmark, not a test: run it by hand.
//
//   node bench/serve_load.mjs <page folder> [requests] [file] [server script]
//
// e.g. node bench/serve_load.mjs build/web/page 2000 lcdrive.wasm
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { request } from 'node:http';
import { fileURLToPath } from 'node:url';

const [folder, requestsText = '2000', file = 'lcdrive.wasm',
  serveScript = fileURLToPath(new URL('../web/serve.mjs', import.meta.url))] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node bench/serve_load.mjs <page folder> [requests] [file] [server script]');
  process.exit(2);
}
const requests = Number(requestsText);

// The server's resident memory now and at its highest, in MB.
function memoryOf(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kilobytes = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]);
  return { now: kilobytes('VmRSS') / 1024, peak: kilobytes('VmHWM') / 1024 };
}

const server = spawn(process.execPath, [serveScript, folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve, reject) => {
  let text = '';
  server.stdout.on('data', (chunk) => {
    text += chunk;
    const found = text.match(/127\.0\.0\.1:(\d+)/);
    if (found) resolve(Number(found[1]));
  });
  server.on('exit', () => reject(new Error('the server ended before it listened')));
});

function get() {
  return new Promise((resolve) => {
    const sent = request({ host: '127.0.0.1', port, path: `/${file}`, agent: false, timeout: 30_000 });
    sent.on('response', (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve(response.statusCode === 200 && bytes > 0 ? 'answered' : 'refused'));
      response.on('error', () => resolve('refused'));
    });
    sent.on('timeout', () => sent.destroy());
    sent.on('error', () => resolve('refused'));
    sent.end();
  });
}

// Warm: the first answer may fill a cache once.
await get();
const before = memoryOf(server.pid);
const started = Date.now();
const outcomes = await Promise.all(Array.from({ length: requests }, get));
const seconds = (Date.now() - started) / 1000;
const after = memoryOf(server.pid);
server.kill();
const answered = outcomes.filter((outcome) => outcome === 'answered').length;
console.log(`${requests} parallel GETs of ${file}: ${answered} answered, ${requests - answered} refused, ` +
  `${seconds.toFixed(1)} s`);
console.log(`server memory: ${before.now.toFixed(0)} MB before, peak ${after.peak.toFixed(0)} MB, ` +
  `${after.now.toFixed(0)} MB after`);
