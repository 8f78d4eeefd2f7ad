// Makes the brotli and gzip copies of the page's text files (the page, its
// script and module, the manifest, the service worker) that the page server
// sends to browsers that take them: name.br and name.gz beside each file,
// made once here at the smallest size brotli and gzip give, instead of at
// every request. The same files give the same copies (no names or dates in them),
// and each copy is written whole under another name, then renamed, so that
// a server reading the folder meanwhile never finds half a copy. A copy that
// would be no smaller than its file is not made (and an old one removed).
//
//   node cmake/compress_page.mjs <page folder>
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const compressed = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.webmanifest', '.json', '.svg']);

function writeWhole(file, bytes) {
  const temporary = `${file}.${process.pid}.tmp`;
  writeFileSync(temporary, bytes);
  renameSync(temporary, file);
}

const [folder] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node cmake/compress_page.mjs <page folder>');
  process.exit(2);
}
for (const name of readdirSync(folder).sort()) {
  const file = join(folder, name);
  if (!compressed.has(extname(name)) || !statSync(file).isFile()) continue;
  const bytes = readFileSync(file);
  const copies = {
    '.br': brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
        [constants.BROTLI_PARAM_MODE]: extname(name) === '.wasm' ? constants.BROTLI_MODE_GENERIC : constants.BROTLI_MODE_TEXT,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
    // gzip's own -9 packs these a few per cent tighter than zlib's level 9.
    '.gz': execFileSync('gzip', ['-9', '-n', '-c'], { input: bytes, maxBuffer: 1 << 30 }),
  };
  for (const [suffix, copy] of Object.entries(copies)) {
    if (copy.length < bytes.length) writeWhole(file + suffix, copy);
    else rmSync(file + suffix, { force: true });
  }
}
