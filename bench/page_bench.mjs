// The page's figures, each beside the floor pages of the same canvas, sound
// and tick (bench/page/floor.html): the CPU share of the whole headless
// Chromium (every process it starts) on the title, in a game and paused; the
// first frame's time after navigation; and the page's bytes. Each measure is
// a fresh browser, the kinds taken in turn, round after round, and the
// median of the rounds is printed with its ratios to the every-tick floor
// and to the fair floor (which replays the recording of the real program
// that bench/window_and_page.sh made), each with the range of the rounds'
// own ratios (a first frame is taken five times a round, being short and
// the more scattered). A second page directory, when given, is the page as it was
// before, measured alongside for the first frame and the CPU shares.
//
// Usage: node bench/page_bench.mjs PAGE_DIR [BEFORE_PAGE_DIR]
//   LCDRIVE_CHROMIUM          the Chromium to run (default: chromium)
//   LCDRIVE_BENCH_SECONDS     seconds each CPU share is measured (default 6)
//   LCDRIVE_BENCH_ROUNDS      rounds of every measure in turn (default 3)
//   LCDRIVE_BENCH_RECORDING   the recording of the real program playing
//                             (bench/played_program.cpp writes it)
// Run by scripts/bench through bench/window_and_page.sh.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchChromium, sleep } from '../tests/web/browser.mjs';
import { readPageFacts } from '../tests/web/page_facts.mjs';
import { serveDirectory } from '../web/serve.mjs';

const [pageDirectory, beforeDirectory] = process.argv.slice(2);
if (!pageDirectory) {
  console.error('usage: node bench/page_bench.mjs PAGE_DIR [BEFORE_PAGE_DIR]');
  process.exit(2);
}
const seconds = Number(process.env.LCDRIVE_BENCH_SECONDS ?? 6);
const rounds = Math.max(3, Number(process.env.LCDRIVE_BENCH_ROUNDS ?? 3));
const recordingPath = process.env.LCDRIVE_BENCH_RECORDING;
if (!recordingPath) {
  console.error('page_bench: LCDRIVE_BENCH_RECORDING must name a recording of the program (bench/window_and_page.sh makes one)');
  process.exit(2);
}
// The ticks of the title and of the games on which the program handed a frame over.
const recordedFrames = Object.fromEntries(readFileSync(recordingPath, 'utf8').split('\n')
  .map((line) => line.match(/^(\w+)-frames ([01]+)$/)).filter(Boolean).map((found) => [found[1], found[2]]));
if (!recordedFrames.title || !recordedFrames.game) {
  console.error(`page_bench: ${recordingPath} holds no ticks of the title or of the games`);
  process.exit(2);
}
const clockTicksPerSecond = 100;  // Linux's USER_HZ
const viewport = { width: 1000, height: 800 };

// CPU clock ticks (user and system) of every process descended from this
// one: the browser and all it started.
function descendantTicks() {
  const parents = new Map(), ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;
    }
    // After the name in parentheses: state, ppid, ..., utime (14), stime (15).
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, own] of ticks) {
    for (let up = parents.get(pid); up !== undefined && up > 1; up = parents.get(up)) {
      if (up === process.pid) {
        total += own;
        break;
      }
    }
  }
  return total;
}

async function cpuShare() {
  const from = descendantTicks(), fromMs = performance.now();
  await sleep(seconds * 1000);
  const ticks = descendantTicks() - from, ms = performance.now() - fromMs;
  return (100 * ticks) / clockTicksPerSecond / (ms / 1000);
}

// Runs `measure` on a new page of a fresh browser at `address`.
async function withPage(address, measure) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport });
    // The first frame counts from navigation to the animation frame after
    // its first put on the canvas, which comes just before it is painted:
    // whatever holds the page's thread after the put delays it too.
    await page.addInitScript(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      let firstPut = true;
      CanvasRenderingContext2D.prototype.putImageData = function (...drawn) {
        if (firstPut) requestAnimationFrame(() => { window.lcdriveBenchFirstFrameMs = performance.now(); });
        firstPut = false;
        return put.apply(this, drawn);
      };
    });
    await page.goto(address);
    return await measure(page);
  } finally {
    await browser.close();
  }
}

const firstFrame = (page) =>
  page.waitForFunction(() => window.lcdriveBenchFirstFrameMs, null, { timeout: 20_000 }).then((ms) => ms.jsonValue());
const title = (page) => page.waitForFunction(() => (window.Module?.lcdriveTicks ?? 0) > 2, null, { timeout: 20_000 });
async function startGame(page) {
  await title(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.Module.lcdriveTickPeriodMs === 40, null, { timeout: 5_000 });
}

// What each kind of measure does once its page is there, and the figure it
// returns.
const onTitle = async (page) => {
  await title(page);
  await sleep(1000);
  return cpuShare();
};
const inGame = async (page) => {
  await startGame(page);
  await sleep(500);
  return cpuShare();
};
const paused = async (page) => {
  await startGame(page);
  await page.keyboard.press('p');
  await page.waitForSelector('#paused', { state: 'visible', timeout: 2_000 });
  await sleep(500);
  return cpuShare();
};
const onFloor = async (page) => {
  await firstFrame(page);
  await sleep(1000);
  return cpuShare();
};
// The fair floor of a game: its sound resumed by the key that starts a
// game on the page.
const onPlayedFloor = async (page) => {
  await firstFrame(page);
  await page.waitForFunction(() => window.lcdriveFloorSound, null, { timeout: 5_000 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.lcdriveFloorSound.state === 'running', null, { timeout: 5_000 });
  await sleep(500);
  return cpuShare();
};

const pageServer = await serveDirectory(pageDirectory);
const floorServer = await serveDirectory(join(dirname(fileURLToPath(import.meta.url)), 'page'));
const beforeServer = beforeDirectory ? await serveDirectory(beforeDirectory) : null;
const at = (server, path) => `http://127.0.0.1:${server.address().port}/${path}`;
const floor = (periodMs) => at(floorServer, `floor.html?period=${periodMs}&present=every`);
const fairFloor = (periodMs, kind) => at(floorServer, `floor.html?period=${periodMs}&frames=${recordedFrames[kind]}`);

const measures = [
  { name: 'floor 40 ms, every tick', address: floor(40), run: onFloor },
  { name: 'floor 40 ms, fair', address: fairFloor(40, 'game'), run: onPlayedFloor },
  { name: 'floor 150 ms, every tick', address: floor(150), run: onFloor },
  { name: 'floor 150 ms, fair', address: fairFloor(150, 'title'), run: onFloor },
  { name: 'page title', address: at(pageServer, 'lcdrive.html'), run: onTitle },
  { name: 'page game', address: at(pageServer, 'lcdrive.html'), run: inGame },
  { name: 'page paused', address: at(pageServer, 'lcdrive.html'), run: paused },
  { name: 'page first frame', address: at(pageServer, 'lcdrive.html'), run: firstFrame, unit: 'ms', samples: 5 },
  { name: 'floor first frame', address: floor(40), run: firstFrame, unit: 'ms', samples: 5 },
];
if (beforeServer) {
  measures.push(
    { name: 'before: page title', address: at(beforeServer, 'lcdrive.html'), run: onTitle },
    { name: 'before: page game', address: at(beforeServer, 'lcdrive.html'), run: inGame },
    { name: 'before: page first frame', address: at(beforeServer, 'lcdrive.html'), run: firstFrame, unit: 'ms', samples: 5 });
}

const figures = new Map(measures.map(({ name }) => [name, []]));
for (let round = 0; round < rounds; ++round)
  for (const { name, address, run, samples = 1 } of measures)
    for (let sample = 0; sample < samples; ++sample) figures.get(name).push(await withPage(address, run));
for (const server of [pageServer, floorServer, beforeServer]) server?.close();

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const value = (name) => median(figures.get(name));

// The ratio of the medians, and the lowest and highest of the rounds' own
// ratios (figures taken several times a round are taken in order).
function ratio(name, against) {
  const ours = figures.get(name), theirs = figures.get(against);
  const perRound = ours.map((figure, i) => figure / theirs[Math.floor((i * theirs.length) / ours.length)]);
  return { ratio: value(name) / value(against), low: Math.min(...perRound), high: Math.max(...perRound) };
}
const shown = ({ ratio: r, low, high }) => `${r.toFixed(2)}x (${low.toFixed(2)}-${high.toFixed(2)})`;

// name, its every-tick floor, its fair floor, and the target as a ratio to the fair one.
const verdicts = [
  ['page game', 'floor 40 ms, every tick', 'floor 40 ms, fair', 0.85],
  ['page title', 'floor 150 ms, every tick', 'floor 150 ms, fair', 0.8],
  ['page paused', 'floor 40 ms, every tick', 'floor 40 ms, fair', 0.6],
  ['floor 40 ms, fair', 'floor 40 ms, every tick', null, null],
  ['floor 150 ms, fair', 'floor 150 ms, every tick', null, null],
];
if (beforeServer) {
  verdicts.push(['before: page game', 'floor 40 ms, every tick', 'floor 40 ms, fair', null],
    ['before: page title', 'floor 150 ms, every tick', 'floor 150 ms, fair', null]);
}

console.log(`page in headless Chromium: median of ${rounds} alternated runs, CPU of all Chromium's processes ` +
  `over ${seconds} s, % of one core (each round's figure in brackets)`);
for (const { name, unit } of measures) {
  const all = figures.get(name).map((figure) => figure.toFixed(1)).join(' ');
  console.log(`  ${name.padEnd(28)} ${value(name).toFixed(unit ? 0 : 2).padStart(8)} ${unit ?? '%'}   (${all})`);
}
console.log(`  ${''.padEnd(28)} ${'to every-tick floor'.padEnd(20)}  to fair floor`);
for (const [name, every, fair, target] of verdicts) {
  let line = `  ${name.padEnd(28)} ${shown(ratio(name, every)).padEnd(20)}`;
  if (fair) {
    const toFair = ratio(name, fair);
    line += `  ${shown(toFair)}`;
    if (target !== null) line += `   target <= ${target} of the fair floor: ${toFair.ratio <= target ? 'met' : 'MISSED'}`;
  }
  console.log(line);
}
const firstFrames = [['page first frame', 'floor first frame', null]];
if (beforeServer) firstFrames.unshift(['page first frame', 'before: page first frame', 0.75]);
for (const [name, against, target] of firstFrames) {
  const toIt = ratio(name, against);
  const verdict = target === null ? '' : `   target <= ${target}: ${toIt.ratio <= target ? 'met' : 'MISSED'}`;
  console.log(`  ${name.padEnd(28)} ${shown(toIt)} of ${against}${verdict}`);
}

// What a visit fetches to play: the page, its scripts and its code (of the
// files the worker keeps, all but the manifest and the icons), as served and
// as gzip would make them.
const pageFiles = readPageFacts(pageDirectory).kept.filter((file) => /\.(html|js|wasm)$/.test(file));
let bytes = 0, gzipped = 0;
for (const file of pageFiles) {
  const path = join(pageDirectory, file);
  bytes += statSync(path).size;
  gzipped += gzipSync(readFileSync(path), { level: 9 }).length;
}
console.log(`  page bytes (${pageFiles.join(', ')}): ${(bytes / 1024).toFixed(0)} KB, ` +
  `${(gzipped / 1024).toFixed(0)} KB gzipped`);
