// What lcdrive's page tells and offers a player, in each engine: the
// keys card over the screen on F1 or H, the line that names it on the first
// title, the help's hints for the keyboard or the touch screen the page is
// used with, the tap zones on the first touch, the tab's icon, and after
// quitting, Play again with the focus, taken by Enter, Space or the pad's A.
//
// Run by scripts/web-test in each engine (LCDRIVE_ENGINE), which builds the
// page and sets LCDRIVE_WEB_DIR (see play_test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { engineName, launchEngine, serveGameWith } from './browser.mjs';
import { readPixels565, ticksAfter, waitForScreen } from './lcd_screen.mjs';

const desktop = { width: 1000, height: 800 };
const phone = { width: 390, height: 844, ratio: 3, touch: true };

// The help's items that are shown, by their text.
const shownHints = (page) => page.evaluate(() => [...document.querySelectorAll('#help > *')]
  .filter((item) => item.getClientRects().length > 0).map((item) => item.textContent.trim()));

// Pixels of the screen that differ between two readings.
function pixelsDiffering(a, b) {
  let differing = 0;
  for (let i = 0; i < a.length; i += 2) differing += a[i] !== b[i] || a[i + 1] !== b[i + 1];
  return differing;
}

test(`the page names its keys and its taps, on ${engineName}`, { timeout: 180_000 }, async (t) => {
  const served = await serveGameWith();
  const engine = await launchEngine();
  // A new page on the title, past the splash; its errors must stay none.
  const openTitle = async (options) => {
    const page = await engine.newPage(options);
    await page.goto(served.address);
    await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 30_000);
    return { page, problems: () => page.problems(), close: () => page.close() };
  };
  try {
    await t.test('the tab shows the game\'s icon', async () => {
      const { page, problems, close } = await openTitle(desktop);
      const icon = await page.evaluate(() => document.querySelector('link[rel~="icon"]').href);
      const answer = await fetch(icon);
      assert.equal(answer.status, 200, `the icon ${icon}`);
      assert.equal(answer.headers.get('content-type'), 'image/png');
      const body = Buffer.from(await answer.arrayBuffer());
      assert.deepEqual([...body.subarray(1, 4)].map((c) => String.fromCharCode(c)).join(''), 'PNG');
      assert.deepEqual(await problems(), []);
      await close();
    });

    await t.test('with a keyboard the help names the keys, F1 and H among them, and no taps', async () => {
      const { page, problems, close } = await openTitle(desktop);
      const hints = await shownHints(page);
      assert.ok(hints.includes('F1 or H: keys'), `the help: ${hints.join(' | ')}`);
      assert.ok(hints.includes('Enter or Space: start'), `the help: ${hints.join(' | ')}`);
      assert.ok(!hints.some((hint) => hint.startsWith('Tap')), `the help: ${hints.join(' | ')}`);
      // On the first title only, a line says how to see the keys.
      assert.ok(hints.includes('F1 or H shows the keys'), `the help on the first title: ${hints.join(' | ')}`);
      await page.press('Enter');
      await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
      await page.press('Escape');
      await waitForScreen(page, 'the title again', (s) => s.creditBanner, 3_000);
      assert.ok(!(await shownHints(page)).includes('F1 or H shows the keys'), 'the keys line came back');
      assert.deepEqual(await problems(), []);
      await close();
    });

    await t.test('with no pointer at all (keys alone) the help names the keys', async (t) => {
      // Headless Firefox reports a device with neither hover nor any
      // pointer, as a television or a machine driven by keys alone does.
      if (engineName !== 'firefox') return t.skip(`${engine.name}: only headless Firefox reports no pointer at all`);
      const keysAlone = await launchEngine('firefox', { headless: true });
      try {
        const page = await keysAlone.newPage(desktop);
        await page.goto(served.address);
        await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 30_000);
        assert.deepEqual(await page.evaluate(() => ['(hover: none)', '(any-pointer: none)']
          .map((query) => matchMedia(query).matches)), [true, true], 'no hover and no pointer');
        const hints = await shownHints(page);
        for (const hint of ['F1 or H: keys', 'Enter or Space: start', 'P: pause'])
          assert.ok(hints.includes(hint), `no "${hint}" in the help: ${hints.join(' | ')}`);
        assert.ok(!hints.some((hint) => hint.startsWith('Tap')), `the help: ${hints.join(' | ')}`);
        assert.deepEqual(await page.problems(), []);
      } finally {
        await keysAlone.close();
      }
    });

    await t.test('on a touch screen the help names the taps, and the first touch shows the tap zones', async (t) => {
      if (engine.can.touch !== true) return t.skip(`${engine.name}: ${engine.can.touch}`);
      const { page, problems, close } = await openTitle(phone);
      const hints = await shownHints(page);
      assert.ok(hints.some((hint) => hint.startsWith('Tap: the sides steer')), `the help: ${hints.join(' | ')}`);
      assert.ok(!hints.includes('Enter or Space: start'), `the help: ${hints.join(' | ')}`);
      assert.ok(!hints.includes('F1 or H: keys'), `the help: ${hints.join(' | ')}`);
      assert.equal(await page.visible('#tap-zones'), false, 'tap zones before any touch');
      const screen = await page.box('#canvas');
      await page.tap(screen.x + screen.width / 2, screen.y + screen.height / 2);
      assert.equal(await page.visible('#tap-zones'), true, 'no tap zones after the first touch');
      const zones = await page.evaluate(() => [...document.querySelectorAll('#tap-zones > div')]
        .map((div) => div.getBoundingClientRect().width));
      assert.equal(zones.length, 3);
      await page.waitForVisible('#tap-zones', false, 5_000);
      assert.deepEqual(await problems(), []);
      await close();
    });

    for (const key of ['F1', 'h']) {
      await t.test(`${key} shows the keys card over a game, paused, until the next key`, async () => {
        const { page, problems, close } = await openTitle(desktop);
        await page.press('Enter');
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
        const game = await readPixels565(page);
        await page.press(key);
        await page.waitForVisible('#paused', true, 1_000);
        // The card is drawn at the next tick.
        await ticksAfter(page, 2);
        const card = await readPixels565(page);
        assert.ok(pixelsDiffering(card, game) > 10_000, `only ${pixelsDiffering(card, game)} pixels were the card`);
        await ticksAfter(page, 8);
        assert.ok(card.equals(await readPixels565(page)), 'the screen changed under the card');
        await page.press('x');  // takes the card away, and only that
        await ticksAfter(page, 2);
        const bare = await readPixels565(page);
        assert.ok(pixelsDiffering(card, bare) > 10_000, `only ${pixelsDiffering(card, bare)} pixels were the card`);
        assert.equal(await page.visible('#paused'), true, 'the game resumed when the card went');
        assert.equal(await page.title(), 'lcdrive (paused)');
        await page.press('p');
        await page.waitForVisible('#paused', false, 1_000);
        assert.equal(await page.title(), 'lcdrive');
        assert.deepEqual(await problems(), []);
        await close();
      });
    }

    const restarts = [
      { name: 'Enter', press: (page) => page.press('Enter') },
      { name: 'Space', press: (page) => page.press(' ') },
      {
        name: 'the pad\'s A',
        press: async (page) => {
          await page.evaluate(() => { window.lcdriveTestPad.buttons[0].pressed = true; });
        },
      },
    ];
    for (const { name, press } of restarts) {
      await t.test(`after quitting, Play again has the focus and ${name} starts again`, async () => {
        const { page, problems, close } = await openTitle(desktop);
        await page.evaluate(() => {
          const pad = { index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
            buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
          window.lcdriveTestPad = pad;
          navigator.getGamepads = () => [pad];
        });
        await page.press('Escape');
        await page.waitForVisible('#ended', true, 3_000);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'play-again');
        await press(page);
        await page.waitFor('the page loaded again', () => !window.lcdriveTestPad && !!window.Module, null, 10_000);
        await waitForScreen(page, 'the title again', (s) => s.frames > 1 && s.creditBanner, 30_000);
        assert.deepEqual(await problems(), []);
        await close();
      });
    }
  } finally {
    await engine.close();
    await served.close();
  }
});
