// Reading lcdrive's screen from the page's canvas: which segments are lit,
// what the score shows, and the frame's pixels in the handheld's 5-6-5 form.
// The places are the game's screen layout; a segment counts as lit when
// enough of its area is dark, since every segment is drawn in black or
// near-black over a light background.
import { readFileSync } from 'node:fs';

import { gameAddress, watchForProblems, webDirectory } from './browser.mjs';
import { readPageFacts } from './page_facts.mjs';

export const { width: screenWidth, height: screenHeight } = readPageFacts(webDirectory).screen;

// Where the segments stand, as the desktop build's tools/screen_layout writes
// them from the game's own layout: each segment's picture area and the box of
// its drawn pixels ("ink"), in the groups of src/display/segment_groups.h.
const layoutFile = process.env.LCDRIVE_SCREEN_LAYOUT;
if (!layoutFile) throw new Error('LCDRIVE_SCREEN_LAYOUT names the screen layout (tools/screen_layout)');
const segments = JSON.parse(readFileSync(layoutFile, 'utf8'));
const area = (segment) => segment.area;
// The middle pixel of a bar, as [x, y].
const middle = ({ area: [left, top, width, height] }) => [left + Math.floor(width / 2), top + Math.floor(height / 2)];

export const layout = {
  traffic: segments.traffic_grid.map((lane) => lane.map(area)),  // [lane][row], row 0 farthest
  playerSlots: segments.player_slots.map(area),                  // left shoulder to right shoulder
  spareCars: segments.spare_cars.map(area),
  // The lettering of each banner only: the banners' own strips overlap.
  banners: {
    pushStart: segments.banner_push_start.ink,
    outOfFuel: segments.banner_out_of_fuel.ink,
    crash: segments.banner_crash.ink,
    gameOver: segments.banner_game_over.ink,
  },
  creditBanner: area(segments.credit_banner),
  // The middle pixel of each bar of the five score digits, in the places
  // top, middle, bottom, upper left, lower left, upper right, lower right.
  digitBars: segments.score_digits.map((bars) => bars.map(middle)),
};

// Bars lit per digit, in the places above.
const digitPatterns = {
  '1011111': '0', '0000011': '1', '1110110': '2', '1110011': '3', '0101011': '4',
  '1111001': '5', '1111101': '6', '1000011': '7', '1111111': '8', '1111011': '9', '0000000': ' ',
};

// Runs in the page: reads the canvas and tells what it shows, with the
// game's counters. Kept self-contained, as Playwright sends it as text.
function readScreenInPage({ layout, digitPatterns, width, height }) {
  const pixels = window.Module.canvas.getContext('2d').getImageData(0, 0, width, height).data;
  const isDark = (x, y) => {
    const i = 4 * (y * width + x);
    return pixels[i] + pixels[i + 1] + pixels[i + 2] < 240;
  };
  const darkShare = ([left, top, areaWidth, areaHeight]) => {
    let dark = 0, all = 0;
    for (let y = Math.max(0, top); y < Math.min(height, top + areaHeight); ++y)
      for (let x = Math.max(0, left); x < Math.min(width, left + areaWidth); ++x, ++all) dark += isDark(x, y) ? 1 : 0;
    return all ? dark / all : 0;
  };
  const lit = (area, share) => darkShare(area) >= share;
  const carLit = (area) => lit(area, 0.2);
  const bannerLit = (area) => lit(area, 0.05);
  const players = layout.playerSlots.map(carLit);
  const litPlaces = players.flatMap((on, place) => (on ? [place] : []));
  const score = layout.digitBars.map((bars) => {
    const pattern = bars.map(([x, y]) => (isDark(x, y) ? '1' : '0')).join('');
    return digitPatterns[pattern] ?? '?';
  }).join('');
  return {
    frames: window.Module.lcdriveFrames,
    ticks: window.Module.lcdriveTicks,
    tickPeriodMs: window.Module.lcdriveTickPeriodMs,
    playerPlace: litPlaces.length === 1 ? litPlaces[0] : -1,
    spareCars: layout.spareCars.filter(carLit).length,
    traffic: layout.traffic.map((lane) => lane.map(carLit)),
    pushStart: bannerLit(layout.banners.pushStart),
    outOfFuel: bannerLit(layout.banners.outOfFuel),
    crash: bannerLit(layout.banners.crash),
    gameOver: bannerLit(layout.banners.gameOver),
    creditBanner: bannerLit(layout.creditBanner),
    score,
  };
}

export function readScreen(page) {
  return page.evaluate(readScreenInPage, { layout, digitPatterns, width: screenWidth, height: screenHeight });
}

export function describeScreen(screen) {
  if (!screen) return 'no screen read';
  const cars = screen.traffic.map((lane) => lane.map((on) => (on ? '#' : '.')).join('')).join(' ');
  const banners = ['pushStart', 'outOfFuel', 'crash', 'gameOver', 'creditBanner'].filter((name) => screen[name]);
  return `score ${screen.score}, car at place ${screen.playerPlace}, ${screen.spareCars} spare cars, ` +
    `traffic ${cars}, banners [${banners.join(' ')}], frame ${screen.frames}, tick ${screen.ticks}`;
}

// Reads the screen until isReached(screen) holds, at most timeoutMs, and
// returns that screen. A read that fails (the page is between two loads) is
// tried again; the error of the last one is in the message if none is reached.
export async function waitForScreen(page, what, isReached, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let screen;
  let lastError;
  while (Date.now() < deadline) {
    try {
      screen = await readScreen(page);
      if (isReached(screen)) return screen;
    } catch (error) {
      lastError = error;
    }
    await new Promise((resolve) => setTimeout(resolve, 30));
  }
  const failedRead = lastError ? `; the last failed read: ${lastError.message}` : '';
  throw new Error(`no ${what} within ${timeoutMs} ms; last screen: ${describeScreen(screen)}${failedRead}`);
}

// The canvas converted to 5-6-5, two bytes a pixel, low byte first: the form
// in which the desktop build's frame is written.
export async function readPixels565(page) {
  const text = await page.evaluate(([width, height]) => {
    const rgba = window.Module.canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let bytes = '';
    for (let i = 0; i < rgba.length; i += 4) {
      const pixel = ((rgba[i] >> 3) << 11) | ((rgba[i + 1] >> 2) << 5) | (rgba[i + 2] >> 3);
      bytes += String.fromCharCode(pixel & 0xff, pixel >> 8);
    }
    return btoa(bytes);
  }, [screenWidth, screenHeight]);
  return Buffer.from(text, 'base64');
}

// 64-bit FNV-1a over bytes, as the desktop's frame digests are taken.
export function digest64(bytes) {
  const prime = 0x100000001b3n, mask = (1n << 64n) - 1n;
  let digest = 0xcbf29ce484222325n;
  for (const byte of bytes) digest = ((digest ^ BigInt(byte)) * prime) & mask;
  return '0x' + digest.toString(16).padStart(16, '0');
}

// A new page at a viewport (the browser context options given), past the
// splash on the title, with its problems watched.
export async function openTitle(browser, server, contextOptions) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  const problems = watchForProblems(page);
  await page.goto(gameAddress(server));
  await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 20_000);
  return { context, page, problems };
}
