// What lcdrive's page tells and offers a player, in headless Chromium: the
// keys card over the screen on F1 or H, the line that names it on the first
// title, the help's hints for the keyboard or the touch screen the page is
// used with, the tap zones on the first touch, the tab's icon, and after
// quitting, Play again with the focus, taken by Enter, Space or the pad's A.
//
// Run by scripts/web-test, which builds the page and sets LCDRIVE_WEB_DIR and
// LCDRIVE_CHROMIUM (see play_test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { connectTestPad, launchChromium, serveGame, sleep } from './browser.mjs';
import { openTitle, readPixels565, waitForScreen } from './lcd_screen.mjs';

const desktop = { viewport: { width: 1000, height: 800 } };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The help's items that are shown, by their text.
const shownHints = (page) => page.$$eval('#help > *', (items) =>
  items.filter((item) => item.getClientRects().length > 0).map((item) => item.textContent.trim()));

// Pixels of the screen that differ between two readings.
function pixelsDiffering(a, b) {
  let differing = 0;
  for (let i = 0; i < a.length; i += 2) differing += a[i] !== b[i] || a[i + 1] !== b[i + 1];
  return differing;
}

test('the page names its keys and its taps', { timeout: 120_000 }, async (t) => {
  const server = await serveGame();
  const browser = await launchChromium();
  try {
    await t.test('the tab shows the game\'s icon, and a phone\'s home screen takes it and the name', async () => {
      const { context, page, problems } = await openTitle(browser, server, desktop);
      // Each icon a PNG of the size it names (a PNG's width and height stand
      // in its header, bytes 16 to 23).
      const icons = [{ rel: 'icon', size: 192 }, { rel: 'apple-touch-icon', size: 180 }];
      for (const { rel, size } of icons) {
        const icon = await page.$eval(`link[rel="${rel}"]`, (link) => link.href);
        const answer = await page.request.get(icon);
        assert.equal(answer.status(), 200, `the icon ${icon}`);
        assert.equal(answer.headers()['content-type'], 'image/png');
        const body = await answer.body();
        assert.equal(body.subarray(1, 4).toString('latin1'), 'PNG', icon);
        assert.deepEqual([body.readUInt32BE(16), body.readUInt32BE(20)], [size, size], icon);
      }
      const named = await page.$eval('meta[name="apple-mobile-web-app-title"]', (meta) => meta.content);
      assert.equal(named, 'lcdrive');
      assert.deepEqual(problems, []);
      await context.close();
    });

    await t.test('with a keyboard the help names the keys, F1 and H among them, and no taps', async () => {
      const { context, page, problems } = await openTitle(browser, server, desktop);
      const hints = await shownHints(page);
      assert.ok(hints.includes('Enter or Space: start'), `the help: ${hints.join(' | ')}`);
      assert.ok(!hints.some((hint) => hint.startsWith('Tap')), `the help: ${hints.join(' | ')}`);
      // On the first title only, a line says how to see the keys, in place
      // of the help's shorter item for them.
      assert.ok(hints.includes('F1 or H shows the keys'), `the help on the first title: ${hints.join(' | ')}`);
      assert.ok(!hints.includes('F1 or H: keys'), `the help on the first title: ${hints.join(' | ')}`);
      await page.keyboard.press('Enter');
      await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
      await page.keyboard.press('Escape');
      await waitForScreen(page, 'the title again', (s) => s.creditBanner, 3_000);
      const later = await shownHints(page);
      assert.ok(!later.includes('F1 or H shows the keys'), 'the keys line came back');
      assert.ok(later.includes('F1 or H: keys'), `the help on the next title: ${later.join(' | ')}`);
      assert.deepEqual(problems, []);
      await context.close();
    });

    await t.test('on a touch screen the help names the taps, and the first touch shows the tap zones', async () => {
      const { context, page, problems } = await openTitle(browser, server, phone);
      const hints = await shownHints(page);
      assert.ok(hints.some((hint) => hint.startsWith('Tap: the sides steer')), `the help: ${hints.join(' | ')}`);
      assert.ok(!hints.includes('Enter or Space: start'), `the help: ${hints.join(' | ')}`);
      assert.ok(!hints.includes('F1 or H: keys'), `the help: ${hints.join(' | ')}`);
      assert.equal(await page.isVisible('#tap-zones'), false, 'tap zones before any touch');
      const screen = await page.locator('#canvas').boundingBox();
      await page.touchscreen.tap(screen.x + screen.width / 2, screen.y + screen.height / 2);
      assert.equal(await page.isVisible('#tap-zones'), true, 'no tap zones after the first touch');
      const zones = await page.$$eval('#tap-zones > div', (divs) => divs.map((div) => div.getBoundingClientRect().width));
      assert.equal(zones.length, 3);
      await page.waitForSelector('#tap-zones', { state: 'hidden', timeout: 5_000 });
      assert.deepEqual(problems, []);
      await context.close();
    });

    await t.test('on a phone the PAUSED sign stands inside the screen, and neither it nor the help names a key',
      async () => {
        const { context, page, problems } = await openTitle(browser, server, phone);
        const screen = await page.locator('#canvas').boundingBox();
        await page.touchscreen.tap(screen.x + screen.width / 2, screen.y + screen.height / 2);
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
        await page.evaluate(() => window.dispatchEvent(new Event('blur')));
        await page.waitForSelector('#paused', { state: 'visible', timeout: 1_000 });
        const sign = await page.locator('#paused').boundingBox();
        assert.ok(sign.x >= screen.x && sign.x + sign.width <= screen.x + screen.width &&
          sign.y >= screen.y && sign.y + sign.height <= screen.y + screen.height,
          `the sign at x ${sign.x} to ${sign.x + sign.width}, y ${sign.y} to ${sign.y + sign.height}; the screen at ` +
          `x ${screen.x} to ${screen.x + screen.width}, y ${screen.y} to ${screen.y + screen.height}`);
        assert.equal(await page.innerText('#paused'), 'PAUSED\ntap here to go on');
        const help = await page.innerText('#help');
        for (const key of ['M:', 'F:', 'P:', 'key or', 'Pad:'])
          assert.ok(!help.includes(key), `the phone's help names "${key}": ${help}`);
        assert.deepEqual(problems, []);
        await context.close();
      });

    await t.test('at 1280 px the help names each key once, on one line, and the pad only once one is connected',
      async () => {
        const { context, page, problems } = await openTitle(browser, server, { viewport: { width: 1280, height: 800 } });
        const help = async () => page.evaluate(() => {
          const items = [...document.querySelectorAll('#help > *')].filter((item) => item.getClientRects().length > 0);
          // An item lower than the first by more than half its own height is on a line below.
          const boxes = items.map((item) => item.getBoundingClientRect());
          const lines = 1 + boxes.filter((box) => box.top > boxes[0].top + boxes[0].height / 2).length;
          return { text: document.getElementById('help').innerText, lines: lines > 1 ? 2 : 1 };
        });
        // As a browser that holds the sound back has it, until the first key.
        await page.evaluate(() => {
          const held = { state: 'suspended', addEventListener() {} };
          held.resume = () => { held.state = 'running'; return Promise.resolve(); };
          window.Module.lcdriveSoundOpened(held);
        });
        const onTheFirstTitle = await help();
        assert.ok(onTheFirstTitle.text.includes('The sound starts with the first key or tap'),
          `the help: ${onTheFirstTitle.text}`);
        assert.equal(onTheFirstTitle.text.split('F1 or H').length - 1, 1, `the help: ${onTheFirstTitle.text}`);
        assert.ok(!onTheFirstTitle.text.includes('Pad:'), `the help with no pad: ${onTheFirstTitle.text}`);
        assert.equal(onTheFirstTitle.lines, 1, `the help: ${onTheFirstTitle.text}`);
        await page.keyboard.press('Enter');
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
        const inAGame = await help();
        assert.equal(inAGame.text.split('F1 or H').length - 1, 1, `the help in a game: ${inAGame.text}`);
        assert.equal(inAGame.lines, 1, `the help in a game: ${inAGame.text}`);
        await connectTestPad(page);
        await page.waitForFunction(() => document.getElementById('help').innerText.includes('Pad:'), null,
          { timeout: 1_000 });
        assert.deepEqual(problems, []);
        await context.close();
      });

    // The card over a running game, and over one paused first: the game
    // stays paused under it, and the card hides the PAUSED sign, which comes
    // back when the card goes.
    for (const keys of [['F1'], ['h'], ['p', 'F1']]) {
      await t.test(`${keys.join(' then ')} shows the keys card over a game, paused, in place of the PAUSED sign, ` +
        'until the next key', async () => {
        const { context, page, problems } = await openTitle(browser, server, desktop);
        await page.keyboard.press('Enter');
        await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
        for (const key of keys.slice(0, -1)) await page.keyboard.press(key);
        const before = await readPixels565(page);
        await page.keyboard.press(keys.at(-1));
        const deadline = Date.now() + 2_000;
        let card = await readPixels565(page);
        while (pixelsDiffering(before, card) < 10_000 && Date.now() < deadline) card = await readPixels565(page);
        assert.ok(pixelsDiffering(before, card) >= 10_000, 'no keys card within 2 s');
        assert.equal(await page.title(), 'lcdrive (paused)');
        assert.equal(await page.isVisible('#paused'), false, 'the PAUSED sign stands over the keys card');
        await sleep(300);
        assert.ok(card.equals(await readPixels565(page)), 'the screen changed under the card');
        await page.keyboard.press('x');  // takes the card away, and only that
        await page.waitForSelector('#paused', { state: 'visible', timeout: 1_000 });
        const bare = await readPixels565(page);
        assert.ok(pixelsDiffering(card, bare) > 10_000, `only ${pixelsDiffering(card, bare)} pixels were the card`);
        assert.equal(await page.title(), 'lcdrive (paused)', 'the game resumed when the card went');
        await page.keyboard.press('p');
        await page.waitForSelector('#paused', { state: 'hidden', timeout: 1_000 });
        assert.equal(await page.title(), 'lcdrive');
        assert.deepEqual(problems, []);
        await context.close();
      });
    }

    const restarts = [
      { name: 'Enter', press: (page) => page.keyboard.press('Enter') },
      { name: 'Space', press: (page) => page.keyboard.press(' ') },
      {
        name: 'the pad\'s A',
        press: async (page) => {
          await page.evaluate(() => { window.lcdriveTestPad.buttons[0].pressed = true; });
        },
      },
    ];
    for (const { name, press } of restarts) {
      await t.test(`after quitting, Play again has the focus and ${name} starts again`, async () => {
        const { context, page, problems } = await openTitle(browser, server, desktop);
        await page.evaluate(() => {
          const pad = { index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
            buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
          window.lcdriveTestPad = pad;
          navigator.getGamepads = () => [pad];
        });
        await page.keyboard.press('Escape');
        await page.waitForSelector('#ended', { state: 'visible', timeout: 3_000 });
        assert.equal(await page.evaluate(() => document.activeElement.id), 'play-again');
        const reloaded = page.waitForEvent('load', { timeout: 5_000 });
        await press(page);
        await reloaded;
        await waitForScreen(page, 'the title again', (s) => s.frames > 1 && s.creditBanner, 20_000);
        assert.deepEqual(problems, []);
        await context.close();
      });
    }
  } finally {
    await browser.close();
    server.close();
  }
});
