// The page around lcdrive's browser edition, in each engine: the screen
// scaled sharp at the device-pixel ratios of real screens, the help line and
// the sound prompt on small screens, and full screen. Sharpness is read back
// from the page's own pixels, as the browser paints them.
//
// Run by scripts/web-test in each engine (LCDRIVE_ENGINE), which builds the
// page and sets LCDRIVE_WEB_DIR (see play_test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { engineName, launchEngine, newPageOrSkip, serveGameWith } from './browser.mjs';
import { holdSoundBack } from './sound_tap.mjs';
import { animationFramesAfter, assertSharp, readScreen, screenWidth, ticksAfter, waitForScreen } from './lcd_screen.mjs';

// CSS boxes of the page's parts that are shown, in the viewport's CSS pixels.
function readLayout(page) {
  return page.evaluate(() => {
    const boxOf = (element) => {
      if (!element || element.hidden || element.getClientRects().length === 0) return null;
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const help = document.getElementById('help');
    return {
      viewport: { width: window.innerWidth, height: window.innerHeight },
      canvas: boxOf(document.getElementById('canvas')),
      help: boxOf(help),
      helpItems: Array.from(help.children).map(boxOf).filter(Boolean),
      helpFontPx: parseFloat(getComputedStyle(help).fontSize),
      soundPrompt: boxOf(document.getElementById('sound-prompt')),
      fullScreenButton: boxOf(document.getElementById('full-screen')),
    };
  });
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const inside = (a, viewport) => a.left >= 0 && a.top >= 0 && a.right <= viewport.width + 0.01 &&
  a.bottom <= viewport.height + 0.01;

test(`the page around the game, on ${engineName}`, { timeout: 300_000 }, async (t) => {
  const served = await serveGameWith();
  const engine = await launchEngine();
  // A new page on the title, or null where the engine cannot give the page
  // what options ask for (the test is then skipped, with the reason).
  const openTitle = async (t, options) => {
    const page = await newPageOrSkip(t, engine, options);
    if (!page) return null;
    await page.goto(served.address);
    await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 30_000);
    return page;
  };
  try {
    await t.test('every game pixel is a whole block of device pixels, at the largest scale that fits', async (t) => {
      // Phones, laptops at their desktop zoom, and a plain monitor; the help
      // line takes its room below the screen, in smaller type where that
      // gives the screen a larger scale (the phone held sideways, 800x600).
      const cases = [
        { width: 844, height: 390, ratio: 3, scale: 4 },     // a phone held sideways
        { width: 1366, height: 768, ratio: 1.25, scale: 3 },
        { width: 1280, height: 720, ratio: 1.75, scale: 5 },  // the help on one line below
        { width: 800, height: 600, ratio: 2.625, scale: 6 },
        { width: 1000, height: 800, ratio: 1, scale: 3 },
      ];
      for (const { width, height, ratio, scale } of cases)
        await t.test(`${width}x${height} at a device-pixel ratio of ${ratio}`, async (t) => {
          const page = await openTitle(t, { width, height, ratio });
          if (!page) return;
          try {
            await assertSharp(page, scale, `${width}x${height} at ${ratio}`);
            const { helpFontPx } = await readLayout(page);
            assert.ok(helpFontPx >= 11, `the help in ${helpFontPx} px type`);
            assert.deepEqual(await page.problems(), []);
          } finally {
            await page.close();
          }
        });
    });

    await t.test('on small screens the help reads in full and neither it nor the sound prompt covers the screen',
      async (t) => {
        const cases = [
          { name: '400x300', options: { width: 400, height: 300 }, smallestFontPx: 9 },
          { name: 'a phone upright, 390x844 at 3', smallestFontPx: 13,
            options: { width: 390, height: 844, ratio: 3, touch: true } },
        ];
        for (const { name, options, smallestFontPx } of cases)
          await t.test(name, async (t) => {
            const page = await openTitle(t, options);
            if (!page) return;
            try {
              // As where the browser holds the sound back until a key or a
              // tap (Chromium mostly does here, not always).
              await holdSoundBack(page);
              const layout = await readLayout(page);
              const { viewport, canvas } = layout;
              assert.ok(inside(canvas, viewport), `the screen within the window: ${JSON.stringify(canvas)}`);
              assert.ok(canvas.right - canvas.left >= screenWidth - 0.01, 'the screen at least at 1x');
              assert.ok(layout.help && inside(layout.help, viewport), `the help within the window: ${JSON.stringify(layout.help)}`);
              for (const item of layout.helpItems)
                assert.ok(inside(item, viewport), `every part of the help within the window: ${JSON.stringify(item)}`);
              assert.ok(!overlaps(layout.help, canvas), 'the help beside the screen, not over it');
              assert.ok(layout.helpFontPx >= smallestFontPx, `help in ${layout.helpFontPx} px type`);
              assert.ok(layout.soundPrompt, 'the sound prompt shown');
              assert.ok(!overlaps(layout.soundPrompt, canvas), 'the sound prompt off the screen');
              assert.ok(inside(layout.soundPrompt, viewport), 'the sound prompt within the window');
              if (layout.fullScreenButton) assert.ok(!overlaps(layout.fullScreenButton, canvas), 'the full-screen button off the screen');
              await assertSharp(page, undefined, name);
              assert.deepEqual(await page.problems(), []);
            } finally {
              await page.close();
            }
          });
      });

    // Full screen takes the whole display: in Chromium without a window the
    // viewport, elsewhere the X screen. The screen then takes the largest
    // whole scale that fits it, with no help line below.
    const fullScreenScale = (page) => page.evaluate(() => Math.floor(Math.min(
      window.innerWidth * window.devicePixelRatio / 320, window.innerHeight * window.devicePixelRatio / 240)));
    const isFullScreen = (page) => page.evaluate(() => document.fullscreenElement === document.documentElement);
    const becomes = async (page, wanted, what) => {
      await page.waitFor(what, (wanted) => !!document.fullscreenElement === wanted, wanted, 3_000);
      await animationFramesAfter(page, 2);  // the page lays itself out again on the change
      assert.equal(await isFullScreen(page), wanted, what);
    };

    await t.test('F and the help\'s button go full screen and back, sharp inside', async (t) => {
      // Without the help line below it, the screen takes one step more here
      // in Chromium: 590 CSS pixels are 737 device pixels, and 3 x 240
      // leaves no room for even the touch screen's short help.
      const ratio = engine.can.ratio === true ? 1.25 : 1;
      const page = await openTitle(t, { width: 1000, height: 590, ratio });
      if (!page) return;
      try {
        await assertSharp(page, 2, 'in the window');
        await page.press('KeyF');
        await becomes(page, true, 'F goes full screen');
        assert.equal(await page.visible('#help'), false, 'no help line in full screen');
        await assertSharp(page, await fullScreenScale(page), 'in full screen');
        await page.press('KeyF');
        await becomes(page, false, 'F again leaves full screen');
        await assertSharp(page, 2, 'back in the window');

        await page.clickOn('#full-screen');
        await becomes(page, true, 'the help\'s button goes full screen');
        await page.press('KeyF');
        await becomes(page, false, 'F leaves it');
        assert.deepEqual(await page.problems(), []);
      } finally {
        await page.close();
      }
    });

    await t.test('in a game, a double tap on the middle goes full screen and back; on a side it steers', async (t) => {
      const page = await openTitle(t, { width: 1000, height: 590, ratio: 1.25, touch: true });
      if (!page) return;
      try {
        // In a game, two quick taps on a side are two moves; on the middle,
        // where a tap only starts a game, they are full screen. The taps
        // of a pair are three painted frames apart, within a double tap's
        // 350 ms.
        await page.press('Enter');
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner && s.playerPlace === 4, 3_000);
        const box = await page.box('#canvas');
        const tapAt = (gameX) => page.tap(box.x + (gameX + 0.5) * box.width / screenWidth, box.y + box.height / 2);
        const doubleTapAt = async (gameX) => {
          await tapAt(gameX);
          await animationFramesAfter(page, 3);
          await tapAt(gameX);
        };
        await doubleTapAt(20);
        await waitForScreen(page, 'the car two places left', (s) => s.playerPlace === 2, 1_000);
        await ticksAfter(page, 8);
        assert.equal(await isFullScreen(page), false, 'a double tap on the left third only steers');
        await doubleTapAt(160);
        await becomes(page, true, 'a double tap on the middle goes full screen');
        const inGame = await readScreen(page);
        assert.equal(inGame.playerPlace, 2, 'the middle taps did not steer');
        // The tap zones that the first touch showed over the screen go by themselves.
        await page.waitForVisible('#tap-zones', false, 5_000);
        await assertSharp(page, await fullScreenScale(page), 'a game in full screen');
        await doubleTapAt(160);
        await becomes(page, false, 'a double tap on the middle leaves full screen');
        await page.press('Escape');
        await waitForScreen(page, 'the title', (s) => s.creditBanner, 3_000);
        assert.deepEqual(await page.problems(), []);
      } finally {
        await page.close();
      }
    });
  } finally {
    await engine.close();
    await served.close();
  }
});
