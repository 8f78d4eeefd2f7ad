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

const notKept = 'the best score and the volume are not kept: ' +
  "the page's storage is refused (a private window, or site data turned off)";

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

// A game from the title, played in the right lane until it scores more
// than `above`, then abandoned with Escape: the title comes back with its
// score. A crash puts the car back on the shoulder, where no car passes it:
// it drives back in. A road seeded by the clock may still crash it out
// first: then another game, up to five.
async function playUntilItScores(page, above = 0) {
  const onShoulder = (screen) => screen.playerPlace === 4 && !screen.crash;
  let scored;
  for (let games = 0; games < 5 && !(Number(scored?.score) > above); ++games) {
    if (scored) await waitForTitle(page);
    await page.press('Enter');
    await page.waitFor('a game', () => window.Module.lcdriveTickPeriodMs === 40, null, 10_000);
    do {
      await page.press('ArrowLeft');
      scored = await waitForScreen(page, 'points',
        (screen) => Number(screen.score) > above || screen.gameOver || onShoulder(screen), 120_000);
    } while (Number(scored.score) <= above && !scored.gameOver);
  }
  assert.ok(Number(scored.score) > above,
    `five games ended before scoring more than ${above}: ${describeScreen(scored)}`);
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

// A browser may clear a site's storage when it runs short of room, unless
// the site asked that its storage be kept: the page asks once it has a best
// to keep, and never on a first visit that has nothing yet.
test(`a page with a best to keep asks once that its storage be kept, on ${engineName}`, { timeout: 120_000 },
  async (t) => {
    const visits = [
      { name: 'a first visit', best: null, asks: 0 },
      { name: 'a visit with a best kept', best: 'lcdrive best score 1\n1230\n', asks: 1 },
    ];
    for (const { name, best, asks } of visits) {
      await t.test(`${name} asks ${asks} times`, async (t) => {
        // Run before the page's own scripts, as text: the best is written into it.
        const countAsks = new Function(`
          const best = ${JSON.stringify(best)};
          if (best) window.localStorage.setItem('lcdrive.best-score', best);
          window.lcdriveTestKeepAsks = 0;
          window.lcdriveTestHasStorageManager = !!navigator.storage;
          if (!navigator.storage) return;
          navigator.storage.persisted = () => Promise.resolve(false);
          navigator.storage.persist = () => {
            ++window.lcdriveTestKeepAsks;
            return Promise.resolve(false);
          };`);
        const served = await serveGameWith(countAsks);
        const engine = await launchEngine();
        try {
          const page = await engine.newPage({ width: 1000, height: 800 });
          await page.goto(served.address);
          await waitForTitle(page);
          if (!(await page.evaluate(() => window.lcdriveTestHasStorageManager)))
            return t.skip(`${engineName}: the page has no navigator.storage to ask (so it never asks)`);
          if (best) assert.equal(await shown(page, '#best'), 'best 01230');
          // A game abandoned: the title comes again, and the best is shown again.
          await page.press('Enter');
          await page.waitFor('a game', () => window.Module.lcdriveTickPeriodMs === 40, null, 10_000);
          await page.press('Escape');
          await waitForTitle(page);
          assert.equal(await page.evaluate(() => window.lcdriveTestKeepAsks), asks);
          assert.deepEqual(await page.problems(), []);
        } finally {
          await engine.close();
          await served.close();
        }
      });
    }
  });

// Storage refused as a private window refuses it (any use throws): said at
// once. A full quota with nothing kept yet (every write throws): said when
// the first write fails, not before.
const fullLine = "the best score and the volume are not kept: the page's storage is full";
const refusals = [
  { name: 'no storage at all', saidOnTheTitle: true, line: notKept, script: () => {
    Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('refused', 'SecurityError'); } });
  } },
  { name: 'a full quota', saidOnTheTitle: false, line: fullLine, script: () => {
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
      assert.equal(await shown(page, '#records-note'), refusal.saidOnTheTitle ? refusal.line : null);
      const score = await playUntilItScores(page);
      await page.press('m');
      await page.waitFor('the mute', () => document.getElementById('mute').textContent === 'M: unmute');
      // The best of this visit is still shown, said not kept; nothing more is said.
      assert.equal(await shown(page, '#best'), `new best ${score}! (not kept) \u2014 muted`);
      assert.equal(await shown(page, '#records-note'), refusal.line);
      await ticksAfter(page, 3);
      const said = await page.evaluate(() => window.lcdriveTestLines.filter((line) => line.includes('not kept')));
      assert.deepEqual(said, [`lcdrive: ${refusal.line}`]);
      assert.deepEqual(await page.problems(), []);
    } finally {
      await engine.close();
      await served.close();
    }
  });
}

// A full storage that holds a best: the best is read and shown, and a new
// best of as many digits replaces it (a replacement no longer than the item
// it replaces needs no room); only a write that needs more room (the game's
// own record, the sound) fails, and that is said once.
test(`with a full storage the best kept is shown, and a write is tried before it is said to fail, on ${engineName}`,
  { timeout: 240_000 }, async () => {
    const served = await serveGameWith(() => {
      window.localStorage.setItem('lcdrive.best-score', 'lcdrive best score 1\n10\n');
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        const old = this.getItem(key);
        if (old === null || String(value).length > old.length) throw new DOMException('full', 'QuotaExceededError');
        set.call(this, key, value);
      };
    });
    const engine = await launchEngine();
    try {
      const page = await engine.newPage({ width: 1000, height: 800 });
      const said = () => page.evaluate(() => window.lcdriveTestLines.filter((line) => line.includes('not kept')));
      await page.goto(served.address);
      await waitForTitle(page);
      assert.equal(await shown(page, '#best'), 'best 00010');
      assert.equal(await shown(page, '#records-note'), null);

      // A new best of as many digits as the one kept.
      const best = await playUntilItScores(page, 10);
      assert.ok(Number(best) < 100, `the game scored ${best}`);
      assert.equal(await stored(page, 'lcdrive.best-score'), `lcdrive best score 1\n${Number(best)}\n`);
      assert.equal(await shown(page, '#best'), `new best ${best}!`);
      // The game itself, kept beside the best, has no item yet: it needs
      // room, and is not kept; that is said once.
      assert.equal(await stored(page, 'lcdrive.last-game'), null);
      assert.equal(await shown(page, '#records-note'), fullLine);
      assert.deepEqual(await said(), [`lcdrive: ${fullLine}`]);

      // Nor has the sound: not kept, and nothing more said.
      await page.press('m');
      await page.waitFor('the mute', () => document.getElementById('mute').textContent === 'M: unmute');
      assert.equal(await stored(page, 'lcdrive.sound'), null);
      await ticksAfter(page, 3);
      assert.deepEqual(await said(), [`lcdrive: ${fullLine}`]);
      assert.deepEqual(await page.problems(), []);
    } finally {
      await engine.close();
      await served.close();
    }
  });
