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

import { connectTestPad, DriverCannot, engineName, launchEngine, padListenerLive, serveGameWith, watchPadListeners }
  from './browser.mjs';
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
  const served = await serveGameWith(watchPadListeners);
  const engine = await launchEngine();
  // A new page on the title, past the splash; its errors must stay none.
  const openTitle = async (options) => {
    const page = await engine.newPage(options);
    await page.goto(served.address);
    await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 30_000);
    return { page, problems: () => page.problems(), close: () => page.close() };
  };
  try {
    await t.test('the tab shows the game\'s icon, and a phone\'s home screen takes it and the name', async () => {
      const { page, problems, close } = await openTitle(desktop);
      // Each icon a PNG of the size it names (a PNG's width and height stand
      // in its header, bytes 16 to 23).
      const icons = [{ rel: 'icon', size: 192 }, { rel: 'apple-touch-icon', size: 180 }];
      for (const { rel, size } of icons) {
        const icon = await page.evaluate((rel) => document.querySelector(`link[rel="${rel}"]`).href, rel);
        const answer = await fetch(icon);
        assert.equal(answer.status, 200, `the icon ${icon}`);
        assert.equal(answer.headers.get('content-type'), 'image/png');
        const body = Buffer.from(await answer.arrayBuffer());
        assert.equal(body.subarray(1, 4).toString('latin1'), 'PNG', icon);
        assert.deepEqual([body.readUInt32BE(16), body.readUInt32BE(20)], [size, size], icon);
      }
      const named = await page.evaluate(() => document.querySelector('meta[name="apple-mobile-web-app-title"]').content);
      assert.equal(named, 'lcdrive');
      assert.deepEqual(await problems(), []);
      await close();
    });

    await t.test('with a keyboard the help names the keys, F1 and H among them, and no taps', async () => {
      const { page, problems, close } = await openTitle(desktop);
      const hints = await shownHints(page);
      assert.ok(hints.includes('Enter or Space: start'), `the help: ${hints.join(' | ')}`);
      assert.ok(!hints.some((hint) => hint.startsWith('Tap')), `the help: ${hints.join(' | ')}`);
      // On the first title only, a line says how to see the keys, in place
      // of the help's shorter item for them.
      assert.ok(hints.includes('F1 or H shows the keys'), `the help on the first title: ${hints.join(' | ')}`);
      assert.ok(!hints.includes('F1 or H: keys'), `the help on the first title: ${hints.join(' | ')}`);
      await page.press('Enter');
      await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
      await page.press('Escape');
      await waitForScreen(page, 'the title again', (s) => s.creditBanner, 3_000);
      const later = await shownHints(page);
      assert.ok(!later.includes('F1 or H shows the keys'), 'the keys line came back');
      assert.ok(later.includes('F1 or H: keys'), `the help on the next title: ${later.join(' | ')}`);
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
        // On the first title the keys item is the longer line that says how to see them.
        for (const hint of ['F1 or H shows the keys', 'Enter or Space: start', 'P: pause'])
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

    await t.test('on a phone the PAUSED sign stands inside the screen, and neither it nor the help names a key',
      async (t) => {
        if (engine.can.touch !== true) return t.skip(`${engine.name}: ${engine.can.touch}`);
        const { page, problems, close } = await openTitle(phone);
        const screen = await page.box('#canvas');
        await page.tap(screen.x + screen.width / 2, screen.y + screen.height / 2);
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
        await page.evaluate(() => window.dispatchEvent(new Event('blur')));
        await page.waitForVisible('#paused', true, 1_000);
        const sign = await page.box('#paused');
        assert.ok(sign.x >= screen.x && sign.x + sign.width <= screen.x + screen.width &&
          sign.y >= screen.y && sign.y + sign.height <= screen.y + screen.height,
          `the sign at x ${sign.x} to ${sign.x + sign.width}, y ${sign.y} to ${sign.y + sign.height}; the screen at ` +
          `x ${screen.x} to ${screen.x + screen.width}, y ${screen.y} to ${screen.y + screen.height}`);
        assert.equal(await page.evaluate(() => document.getElementById('paused').innerText), 'PAUSED\ntap here to go on');
        const help = await page.evaluate(() => document.getElementById('help').innerText);
        for (const key of ['M:', 'F:', 'P:', 'key or', 'Pad:'])
          assert.ok(!help.includes(key), `the phone's help names "${key}": ${help}`);
        assert.deepEqual(await problems(), []);
        await close();
      });

    await t.test('at 1280 px the help names each key once, on one line, and the pad only once one is connected',
      async (t) => {
        const wide = { width: 1280, height: 800 };
        let opened;
        try {
          opened = await openTitle(wide);
        } catch (error) {
          if (error instanceof DriverCannot) return t.skip(`${engine.name}: ${error.message}`);
          throw error;
        }
        const { page, problems, close } = opened;
        const help = async () => page.evaluate(() => {
          const items = [...document.querySelectorAll('#help > *')].filter((item) => item.getClientRects().length > 0);
          // An item lower than the first by more than half its own height is on a line below.
          const boxes = items.map((item) => item.getBoundingClientRect());
          const lines = 1 + boxes.filter((box) => box.top > boxes[0].top + boxes[0].height / 2).length;
          return { text: document.getElementById('help').innerText, lines: lines > 1 ? 2 : 1 };
        });
        // As a browser that holds the sound back has it, until the first key;
        // the sound device's own rest of its real context set aside.
        await page.evaluate(() => {
          const held = { state: 'suspended', addEventListener() {} };
          held.resume = () => { held.state = 'running'; return Promise.resolve(); };
          window.Module.lcdriveSoundRests = () => false;
          window.Module.lcdriveSoundOpened(held);
        });
        const onTheFirstTitle = await help();
        assert.ok(onTheFirstTitle.text.includes('The sound starts with the first key or tap'),
          `the help: ${onTheFirstTitle.text}`);
        assert.equal(onTheFirstTitle.text.split('F1 or H').length - 1, 1, `the help: ${onTheFirstTitle.text}`);
        assert.ok(!onTheFirstTitle.text.includes('Pad:'), `the help with no pad: ${onTheFirstTitle.text}`);
        assert.equal(onTheFirstTitle.lines, 1, `the help: ${onTheFirstTitle.text}`);
        await page.press('Enter');
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
        const inAGame = await help();
        assert.equal(inAGame.text.split('F1 or H').length - 1, 1, `the help in a game: ${inAGame.text}`);
        assert.equal(inAGame.lines, 1, `the help in a game: ${inAGame.text}`);
        // In a game with no pad seen yet the page listens now and then: the
        // pad's press is heard in one of its listening windows.
        await padListenerLive(page);
        await connectTestPad(page);
        await page.waitFor('the pad named in the help', () => document.getElementById('help').innerText.includes('Pad:'),
          null, 1_000);
        assert.deepEqual(await problems(), []);
        await close();
      });

    // The card over a running game, and over one paused first: the game
    // stays paused under it, and the card hides the PAUSED sign, which comes
    // back when the card goes.
    for (const keys of [['F1'], ['h'], ['p', 'F1']]) {
      await t.test(`${keys.join(' then ')} shows the keys card over a game, paused, in place of the PAUSED sign, ` +
        'until the next key', async () => {
        const { page, problems, close } = await openTitle(desktop);
        await page.press('Enter');
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
        for (const key of keys.slice(0, -1)) await page.press(key);
        const before = await readPixels565(page);
        await page.press(keys.at(-1));
        const deadline = Date.now() + 2_000;
        let card = await readPixels565(page);
        while (pixelsDiffering(before, card) < 10_000 && Date.now() < deadline) card = await readPixels565(page);
        assert.ok(pixelsDiffering(before, card) >= 10_000, 'no keys card within 2 s');
        assert.equal(await page.title(), 'lcdrive (paused)');
        assert.equal(await page.visible('#paused'), false, 'the PAUSED sign stands over the keys card');
        await ticksAfter(page, 8);
        assert.ok(card.equals(await readPixels565(page)), 'the screen changed under the card');
        await page.press('x');  // takes the card away, and only that
        await page.waitForVisible('#paused', true, 1_000);
        await ticksAfter(page, 2);
        const bare = await readPixels565(page);
        assert.ok(pixelsDiffering(card, bare) > 10_000, `only ${pixelsDiffering(card, bare)} pixels were the card`);
        assert.equal(await page.title(), 'lcdrive (paused)', 'the game resumed when the card went');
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
