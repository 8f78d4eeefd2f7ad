// What the browser edition keeps in the page's local storage: the best score
// (shown beside the help, said new when the game that made it ends) and the
// sound (the volume step and the mute, which M and the help's button
// toggle); an item not understood is moved aside; a page whose storage is
// refused plays on and says once, in the page, that nothing is kept.
//
// Run by scripts/web-test in each engine (LCDRIVE_ENGINE), which builds the
// page and sets LCDRIVE_WEB_DIR (see play_test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { engineName, launchEngine, serveGameWith } from './browser.mjs';
import { describeScreen, readScreen, ticksAfter, waitForScreen } from './lcd_screen.mjs';

const notKept = "the best score and the volume are not kept: the page's storage is refused (a private window, or no room)";

// The title after the splash: its frames come every 150 ms.
async function waitForTitle(page) {
  await page.waitFor('the title', () => window.Module.lcdriveFrames > 1 && window.Module.lcdriveTickPeriodMs === 150, null,
    30_000);
}

const stored = (page, key) => page.evaluate((key) => window.localStorage.getItem(key), key);
const shown = (page, selector) => page.evaluate((selector) => {
  const element = document.querySelector(selector);
  return element.hidden ? null : element.textContent;
}, selector);

// A game from the title, played in the right lane until it scores, then
// abandoned with Escape: the title comes back with its score. A crash puts
// the car back on the shoulder, where no car passes it: it drives back in.
async function playUntilItScores(page) {
  await page.press('Enter');
  await page.waitFor('a game', () => window.Module.lcdriveTickPeriodMs === 40, null, 10_000);
  const onShoulder = (screen) => screen.playerPlace === 4 && !screen.crash;
  let scored;
  do {
    await page.press('ArrowLeft');
    scored = await waitForScreen(page, 'points',
      (screen) => Number(screen.score) >= 10 || screen.gameOver || onShoulder(screen), 120_000);
  } while (Number(scored.score) < 10 && !scored.gameOver);
  assert.ok(Number(scored.score) >= 10, `the game ended before scoring: ${describeScreen(scored)}`);
  await page.press('Escape');
  await page.waitFor('the title', () => window.Module.lcdriveTickPeriodMs === 150, null, 10_000);
  return (await readScreen(page)).score;
}

test(`the best score and the sound are kept in the page, on ${engineName}`, { timeout: 240_000 }, async (t) => {
  const served = await serveGameWith();
  const engine = await launchEngine();
  try {
    const page = await engine.newPage({ width: 1000, height: 800 });
    await page.goto(served.address);
    await waitForTitle(page);

    let best;
    await t.test('a first visit shows no best; a game that scores is a new best, kept', async () => {
      assert.equal(await shown(page, '#best'), null);
      assert.equal(await stored(page, 'lcdrive.best-score'), null);
      best = await playUntilItScores(page);
      assert.equal(await stored(page, 'lcdrive.best-score'), `lcdrive best score 1\n${Number(best)}\n`);
      assert.equal(await shown(page, '#best'), `new best ${best}!`);
      assert.equal(await shown(page, '#records-note'), null);
    });

    await t.test('M and the help\'s button mute and unmute, and the sound is kept', async () => {
      assert.equal(await shown(page, '#mute'), 'M: mute');
      await page.press('m');
      await page.waitFor('the mute', () => document.getElementById('mute').textContent === 'M: unmute');
      assert.equal(await stored(page, 'lcdrive.sound'), 'lcdrive sound 1\nvolume 8\nmuted yes\n');
      await page.press('-');
      await page.waitFor('volume 7 kept', () => window.localStorage.getItem('lcdrive.sound')?.includes('volume 7'));
      await page.clickOn('#mute');
      await page.waitFor('the sound back', () => document.getElementById('mute').textContent === 'M: mute');
      assert.equal(await stored(page, 'lcdrive.sound'), 'lcdrive sound 1\nvolume 7\nmuted no\n');
      await page.press('m');
      await page.waitFor('the mute kept', () => window.localStorage.getItem('lcdrive.sound')?.includes('muted yes'));
    });

    await t.test('the next visit starts with the best and the sound kept', async () => {
      await page.reload();
      await waitForTitle(page);
      assert.equal(await shown(page, '#best'), `best ${best} \u2014 muted`);
      assert.equal(await shown(page, '#mute'), 'M: unmute');
      assert.equal(await stored(page, 'lcdrive.sound'), 'lcdrive sound 1\nvolume 7\nmuted yes\n');
    });

    await t.test('an item not understood is moved aside, said once, and the best starts from 0', async () => {
      await page.evaluate(() => window.localStorage.setItem('lcdrive.best-score', 'lcdrive best score 9\nlots\n'));
      await page.reload();
      await waitForTitle(page);
      assert.equal(await stored(page, 'lcdrive.best-score.bad'), 'lcdrive best score 9\nlots\n');
      assert.equal(await stored(page, 'lcdrive.best-score'), null);
      assert.equal(await shown(page, '#best'), 'muted');
      assert.equal(await shown(page, '#records-note'),
        "the page's local storage item lcdrive.best-score cannot be read; moved it to the page's local storage " +
        'item lcdrive.best-score.bad, and the best score starts from 0');
    });
    assert.deepEqual(await page.problems(), []);
  } finally {
    await engine.close();
    await served.close();
  }
});

// Storage refused as a private window refuses it (any use throws), or as a
// full quota does (writing throws).
const refusals = [
  { name: 'no storage at all', script: () => {
    Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('refused', 'SecurityError'); } });
  } },
  { name: 'a full quota', script: () => {
    Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
  } },
];

for (const refusal of refusals) {
  test(`with ${refusal.name} the page plays on and says once that nothing is kept, on ${engineName}`,
    { timeout: 240_000 }, async () => {
    const served = await serveGameWith(refusal.script);
    const engine = await launchEngine();
    try {
      const page = await engine.newPage({ width: 1000, height: 800 });
      await page.goto(served.address);
      await waitForTitle(page);
      assert.equal(await shown(page, '#records-note'), notKept);
      const score = await playUntilItScores(page);
      await page.press('m');
      await page.waitFor('the mute', () => document.getElementById('mute').textContent === 'M: unmute');
      // The best of this visit is still shown; nothing more is said.
      assert.equal(await shown(page, '#best'), `new best ${score}! \u2014 muted`);
      await ticksAfter(page, 3);
      const said = await page.evaluate(() => window.lcdriveTestLines.filter((line) => line.includes('not kept')));
      assert.deepEqual(said, [`lcdrive: ${notKept}`]);
      assert.deepEqual(await page.problems(), []);
    } finally {
      await engine.close();
      await served.close();
    }
  });
}
