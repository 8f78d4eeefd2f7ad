// The page around lcdrive's browser edition, in headless Chromium: the screen
// scaled sharp at the device-pixel ratios of real screens, the help line and
// the sound prompt on small screens, and full screen. Sharpness is read back
// from the page's own pixels, as the browser paints them.
//
// Run by scripts/web-test, which builds the page and sets LCDRIVE_WEB_DIR and
// LCDRIVE_CHROMIUM (see play_test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';

import { launchChromium, serveGame, sleep } from './browser.mjs';
import { openTitle, readScreen, screenHeight, screenWidth, waitForScreen } from './lcd_screen.mjs';

// Finds the game's screen in a screenshot of the whole page, in device
// pixels, and checks that it is exactly 320k x 240k with every game pixel a
// k x k block of one colour, its outermost rows and columns included.
async function readPaintedScreen(page) {
  const { ratio, box, background } = await page.evaluate(() => {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    const colour = getComputedStyle(document.body).backgroundColor.match(/\d+/g).map(Number);
    return { ratio: window.devicePixelRatio, box: [rect.left, rect.top, rect.width, rect.height], background: colour };
  });
  const shot = PNG.sync.read(await page.screenshot());
  const at = (x, y) => 4 * (y * shot.width + x);
  const isBackground = (x, y) => {
    const i = at(x, y);
    return [0, 1, 2].every((c) => Math.abs(shot.data[i + c] - background[c]) <= 2);
  };
  // Outwards from the middle of where the page put the canvas, to the page's
  // background on every side.
  const middleX = Math.floor((box[0] + box[2] / 2) * ratio), middleY = Math.floor((box[1] + box[3] / 2) * ratio);
  let left = middleX, right = middleX, top = middleY, bottom = middleY;
  while (left > 0 && !isBackground(left - 1, middleY)) --left;
  while (right < shot.width - 1 && !isBackground(right + 1, middleY)) ++right;
  while (top > 0 && !isBackground(middleX, top - 1)) --top;
  while (bottom < shot.height - 1 && !isBackground(middleX, bottom + 1)) ++bottom;
  const width = right - left + 1, height = bottom - top + 1;
  const scale = width / screenWidth;
  const painted = { ratio, left, top, width, height, scale, shot, unlike: 0, firstUnlike: null };
  if (!Number.isInteger(scale) || height !== screenHeight * scale) return painted;
  for (let y = top; y <= bottom; ++y)
    for (let x = left; x <= right; ++x) {
      const i = at(x, y);
      const block = at(left + Math.floor((x - left) / scale) * scale, top + Math.floor((y - top) / scale) * scale);
      if ([0, 1, 2].some((c) => Math.abs(shot.data[i + c] - shot.data[block + c]) > 2)) {
        painted.unlike += 1;
        painted.firstUnlike ??= [x, y];
      }
    }
  return painted;
}

async function assertSharp(page, expectedScale, what) {
  const painted = await readPaintedScreen(page);
  const where = `${what}: the screen painted ${painted.width}x${painted.height} device pixels at (${painted.left}, ${painted.top})`;
  assert.ok(Number.isInteger(painted.scale) && painted.height === screenHeight * painted.scale,
    `${where}, not a whole multiple of 320x240`);
  assert.equal(painted.unlike, 0, `${where}: ${painted.unlike} device pixels unlike their game pixel's block, ` +
    `the first at ${painted.firstUnlike}`);
  if (expectedScale !== undefined) assert.equal(painted.scale, expectedScale, `${where}: the scale`);
  return painted;
}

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

test('the page around the game', { timeout: 240_000 }, async (t) => {
  const server = await serveGame();
  const browser = await launchChromium();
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
        await t.test(`${width}x${height} at a device-pixel ratio of ${ratio}`, async () => {
          const { context, page, problems } = await openTitle(browser, server,
            { viewport: { width, height }, deviceScaleFactor: ratio });
          try {
            await assertSharp(page, scale, `${width}x${height} at ${ratio}`);
            const { helpFontPx } = await readLayout(page);
            assert.ok(helpFontPx >= 11, `the help in ${helpFontPx} px type`);
            assert.deepEqual(problems, []);
          } finally {
            await context.close();
          }
        });
    });

    await t.test('on small screens the help reads in full and neither it nor the sound prompt covers the screen',
      async (t) => {
        const cases = [
          { name: '400x300', options: { viewport: { width: 400, height: 300 } }, smallestFontPx: 9 },
          { name: 'a phone upright, 390x844 at 3', smallestFontPx: 13,
            options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
        ];
        for (const { name, options, smallestFontPx } of cases)
          await t.test(name, async () => {
            const { context, page, problems } = await openTitle(browser, server, options);
            try {
              // As where the browser holds the sound back until a key or a
              // tap (Chromium mostly does here, not always).
              await page.evaluate(() => window.Module.lcdriveAudioContext.suspend());
              await page.waitForSelector('#sound-prompt', { state: 'visible', timeout: 3_000 });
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
              assert.deepEqual(problems, []);
            } finally {
              await context.close();
            }
          });
      });

    await t.test('F, the help\'s button and a double tap on the middle go full screen and back, sharp inside', async () => {
      // Without the help line below it, the screen takes one step more here:
      // 590 CSS pixels are 737 device pixels, and 3 x 240 leaves no room for
      // even the touch screen's short help.
      const { context, page, problems } = await openTitle(browser, server,
        { viewport: { width: 1000, height: 590 }, deviceScaleFactor: 1.25, hasTouch: true });
      const isFullScreen = () => page.evaluate(() => document.fullscreenElement === document.documentElement);
      const becomes = async (wanted, what) => {
        await page.waitForFunction((wanted) => !!document.fullscreenElement === wanted, wanted, { timeout: 3_000 });
        await sleep(200);  // the page lays itself out again on the change
        assert.equal(await isFullScreen(), wanted, what);
      };
      try {
        await assertSharp(page, 2, 'in the window');
        await page.keyboard.press('KeyF');
        await becomes(true, 'F goes full screen');
        assert.equal(await page.isVisible('#help'), false, 'no help line in full screen');
        await assertSharp(page, 3, 'in full screen');
        await page.keyboard.press('KeyF');
        await becomes(false, 'F again leaves full screen');
        await assertSharp(page, 2, 'back in the window');

        await page.click('#full-screen');
        await becomes(true, 'the help\'s button goes full screen');
        await page.keyboard.press('KeyF');
        await becomes(false, 'F leaves it');

        // In a game, two quick taps on a side are two moves; on the middle,
        // where a tap only starts a game, they are full screen.
        await page.keyboard.press('Enter');
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner && s.playerPlace === 4, 3_000);
        const tapAt = async (gameX) => {
          const box = await page.locator('#canvas').boundingBox();
          await page.touchscreen.tap(box.x + (gameX + 0.5) * box.width / screenWidth, box.y + box.height / 2);
        };
        await tapAt(20);
        await sleep(100);
        await tapAt(20);
        await waitForScreen(page, 'the car two places left', (s) => s.playerPlace === 2, 1_000);
        await sleep(300);
        assert.equal(await isFullScreen(), false, 'a double tap on the left third only steers');
        await tapAt(160);
        await sleep(100);
        await tapAt(160);
        await becomes(true, 'a double tap on the middle goes full screen');
        const inGame = await readScreen(page);
        assert.equal(inGame.playerPlace, 2, 'the middle taps did not steer');
        // The tap zones that the first touch showed over the screen go by themselves.
        await page.waitForSelector('#tap-zones', { state: 'hidden', timeout: 5_000 });
        await assertSharp(page, 3, 'a game in full screen');
        await tapAt(160);
        await sleep(100);
        await tapAt(160);
        await becomes(false, 'a double tap on the middle leaves full screen');
        await page.keyboard.press('Escape');
        await waitForScreen(page, 'the title', (s) => s.creditBanner, 3_000);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  } finally {
    await browser.close();
    server.close();
  }
});
