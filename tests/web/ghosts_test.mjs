// The browser edition's faint unlit segments: G on the title shows them at the
// next frames, as the desktop build draws them, without touching the lit
// car or starting anything; G again hides them.
//
// Run by scripts/web-test, which builds the page and sets LCDRIVE_WEB_DIR and
// LCDRIVE_CHROMIUM (see play_test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

import { serveDirectory } from '../../web/serve.mjs';
import { describeScreen, layout, readPixels565, readScreen, screenWidth } from './lcd_screen.mjs';

const webDirectory = process.env.LCDRIVE_WEB_DIR;
const chromiumPath = process.env.LCDRIVE_CHROMIUM ?? 'chromium';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A ghost keeps 2/16 of its segment's colour over what lies beneath, each
// 5-6-5 channel rounded to the nearest: over black, 14/16 of the road.
const ghostOverBlack = (pixel) => {
  const channel = (value) => Math.floor((value * 14 + 8) / 16);
  return (channel(pixel >> 11) << 11) | (channel((pixel >> 5) & 0x3f) << 5) | channel(pixel & 0x1f);
};

const pixelAt = (bytes, x, y) => bytes.readUInt16LE(2 * (y * screenWidth + x));

function* areaPixels([left, top, width, height]) {
  for (let y = top; y < top + height; ++y) for (let x = left; x < left + width; ++x) yield [x, y];
}

async function framesAfter(page, count) {
  const from = await page.evaluate(() => window.Module.lcdriveFrames);
  await page.waitForFunction((target) => window.Module.lcdriveFrames >= target, from + count, { timeout: 3_000 });
}

test('G shows and hides the unlit segments faintly', { timeout: 60_000 }, async (t) => {
  assert.ok(webDirectory, 'LCDRIVE_WEB_DIR names the built page');
  const server = await serveDirectory(webDirectory);
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const problems = [];
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/lcdrive.html`);
    const deadline = Date.now() + 20_000;
    while (!(await page.evaluate(() => (window.Module?.lcdriveFrames ?? 0) > 1)) && Date.now() < deadline) await sleep(50);
    await framesAfter(page, 1);

    // On the title no oncoming car is ever lit; the parked car on the right
    // shoulder always is.
    const parkedCar = layout.playerSlots[4];
    const cars = layout.traffic.flat();
    const without = await readPixels565(page);
    await page.keyboard.press('g');
    await framesAfter(page, 2);
    const withGhosts = await readPixels565(page);
    const shown = await readScreen(page);

    await t.test('every oncoming car shows as a shadow of the road, and reads as unlit', () => {
      for (const area of cars) {
        let shadowed = 0;
        for (const [x, y] of areaPixels(area)) {
          const road = pixelAt(without, x, y), now = pixelAt(withGhosts, x, y);
          if (now === road) continue;
          assert.equal(now, ghostOverBlack(road), `pixel ${x}, ${y}: road ${road}, with the ghosts ${now}`);
          shadowed += 1;
        }
        assert.ok(shadowed > 0, `the car at ${area} shows no ghost`);
      }
      assert.ok(shown.traffic.flat().every((lit) => !lit), `ghosts read as lit: ${describeScreen(shown)}`);
    });

    await t.test('the lit car is drawn as without them, and the key is no button of the game', () => {
      for (const [x, y] of areaPixels(parkedCar))
        assert.equal(pixelAt(withGhosts, x, y), pixelAt(without, x, y), `pixel ${x}, ${y} of the parked car`);
      assert.ok(shown.creditBanner && shown.playerPlace === 4, `still the title: ${describeScreen(shown)}`);
    });

    await t.test('G again hides them', async () => {
      await page.keyboard.press('g');
      await framesAfter(page, 2);
      const hidden = await readPixels565(page);
      for (const area of cars)
        for (const [x, y] of areaPixels(area))
          assert.equal(pixelAt(hidden, x, y), pixelAt(without, x, y), `pixel ${x}, ${y} after the second G`);
    });

    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    server.close();
  }
});
