// The browser edition's faint unlit segments: G on the title shows them at the
// next frames, as the desktop build draws them, without touching the lit
// car or starting anything; G again hides them.
//
// Run by scripts/web-test in each engine (LCDRIVE_ENGINE), which builds the
// page and sets LCDRIVE_WEB_DIR (see play_test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { engineName, launchEngine, serveGameWith } from './browser.mjs';
import { describeScreen, framesAfter, layout, readPixels565, readScreen, screenWidth, waitForScreen } from './lcd_screen.mjs';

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

test(`G shows and hides the unlit segments faintly, on ${engineName}`, { timeout: 60_000 }, async (t) => {
  const served = await serveGameWith();
  const engine = await launchEngine();
  try {
    const page = await engine.newPage({ width: 1000, height: 800 });
    await page.goto(served.address);
    await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 30_000);
    await framesAfter(page, 1);

    // On the title no oncoming car is ever lit; the parked car on the right
    // shoulder always is.
    const parkedCar = layout.playerSlots[4];
    const cars = layout.traffic.flat();
    const without = await readPixels565(page);
    await page.press('g');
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
      await page.press('g');
      await framesAfter(page, 2);
      const hidden = await readPixels565(page);
      for (const area of cars)
        for (const [x, y] of areaPixels(area))
          assert.equal(pixelAt(hidden, x, y), pixelAt(without, x, y), `pixel ${x}, ${y} after the second G`);
    });

    assert.deepEqual(await page.problems(), []);
  } finally {
    await engine.close();
    await served.close();
  }
});
