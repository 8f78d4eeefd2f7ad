// The page's bytes on the wire: every file of the page folder (not the
// server's compressed copies) fetched from the page server as a browser
// would, once taking brotli and gzip and once gzip only, with each file's
// size as sent and the totals. A measure, not a test: run it by hand.
//
//   node bench/page_bytes.mjs <page folder> [server script]
//
// e.g. node bench/page_bytes.mjs build/web/page
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { request } from 'node:http';
import { fileURLToPath } from 'node:url';

const [folder, serveScript = fileURLToPath(new URL('../web/serve.mjs', import.meta.url))] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node bench/page_bytes.mjs <page folder> [server script]');
  process.exit(2);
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

// The bytes of one file's body as sent, and its coding.
function fetchSize(file, encodings) {
  return new Promise((resolve, reject) => {
    const sent = request({ host: '127.0.0.1', port, path: `/${file}`, agent: false,
      headers: { 'Accept-Encoding': encodings } });
    sent.on('response', (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve({ bytes, coding: response.headers['content-encoding'] ?? 'none' }));
    });
    sent.on('error', reject);
    sent.end();
  });
}

try {
  const files = readdirSync(folder).filter((name) => !/\.(br|gz)$/.test(name)).sort();
  for (const encodings of ['gzip, deflate, br', 'gzip, deflate']) {
    let total = 0;
    console.log(`Accept-Encoding: ${encodings}`);
    for (const file of files) {
      const { bytes, coding } = await fetchSize(file, encodings);
      total += bytes;
      console.log(`  ${file.padEnd(24)} ${String(bytes).padStart(8)}  ${coding}`);
    }
    console.log(`  ${'all'.padEnd(24)} ${String(total).padStart(8)}  (${(total / 1024).toFixed(1)} KB)`);
  }
} finally {
  server.kill();
}
