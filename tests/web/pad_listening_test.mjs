// The page listens for a gamepad only as much as it must: listening starts
// the browser's gamepad polling. Until a pad has been seen it listens all
// the time on the title (and paused, and under the keys card), and in a
// running game in short windows; once one has been seen, all the time. Only
// the game's own code listens, never page.js or offline.js.
//
// Run by scripts/web-test (see play_test.mjs for the variables it sets).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { connectTestPad, engineName, launchEngine, padListenerLive, pressTestPadButton, serveGameWith,
  watchPadListeners } from './browser.mjs';
import { readScreen, ticksAfter, waitForScreen } from './lcd_screen.mjs';

// How far the page's timers may stray from its listening windows in a test
// browser.
const slackMs = 150;

const listening = (page) => page.evaluate(() => window.lcdriveTestPadListening);
const inAGame = (s) => s.spareCars === 3 && !s.creditBanner;

// The listener changes logged from entry `from` on, as windows: the times a
// 'gamepadconnected' listener came and went.
function windowsOf(log, from) {
  const windows = [];
  for (const entry of log.slice(from)) {
    if (entry.type !== 'gamepadconnected') continue;
    if (entry.added) windows.push({ opened: entry.at, closed: null });
    else if (windows.length > 0) windows[windows.length - 1].closed = entry.at;
  }
  return windows;
}

test(`the page listens for a gamepad only as much as it must, on ${engineName}`, { timeout: 120_000 }, async (t) => {
  const served = await serveGameWith(watchPadListeners);
  const engine = await launchEngine();
  try {
    const page = await engine.newPage({ width: 1000, height: 800 });
    await page.goto(served.address);
    await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 30_000);
    // The game's listening windows in a running game (sdl_events.cpp).
    const { windowMs, periodMs } = await page.evaluate(() =>
      ({ windowMs: window.Module.lcdrivePads.windowMs, periodMs: window.Module.lcdrivePads.periodMs }));
    assert.ok(windowMs > 0 && windowMs * 2 <= periodMs, `windows of ${windowMs} ms every ${periodMs} ms`);

    await t.test('with no pad seen, a running game listens in short windows only', async () => {
      assert.ok((await listening(page)).live > 0, 'the title listens for a pad all the time');
      const from = (await listening(page)).log.length;
      await page.press('Enter');
      await waitForScreen(page, 'a game', inAGame, 3_000);
      // Until three windows have come and gone since the game began.
      await page.waitFor('three listening windows in the game', (from) => {
        const log = window.lcdriveTestPadListening.log.slice(from);
        return log.filter((entry) => entry.type === 'gamepadconnected' && !entry.added).length >= 4;
      }, from, 4 * periodMs + 2_000);
      const { log } = await listening(page);
      assert.ok(inAGame(await readScreen(page)), 'the game still runs');
      // The title's listening ends as the game begins; then the windows.
      const windows = windowsOf(log, from).filter((w) => w.closed !== null);
      const lengths = windows.map((w) => Math.round(w.closed - w.opened));
      const periods = windows.slice(1).map((w, i) => Math.round(w.opened - windows[i].opened));
      t.diagnostic(`windows ${lengths.join(', ')} ms, begun every ${periods.join(', ')} ms`);
      for (const length of lengths)
        assert.ok(Math.abs(length - windowMs) <= slackMs, `a window of ${length} ms, not about ${windowMs}`);
      for (const period of periods)
        assert.ok(Math.abs(period - periodMs) <= slackMs, `windows ${period} ms apart, not about ${periodMs}`);
      const bothKinds = log.slice(from).filter((entry) => entry.type === 'gamepaddisconnected').length;
      assert.equal(bothKinds, log.slice(from).filter((entry) => entry.type === 'gamepadconnected').length,
        'the disconnected listener comes and goes with the connected one');
    });

    await t.test('no gamepad listener is ever the page\'s own or the offline script\'s', async () => {
      const owners = new Set((await listening(page)).log.map((entry) => entry.from));
      assert.deepEqual([...owners], ['lcdrive.js'], `listeners added by ${[...owners].join(', ')}`);
    });

    await t.test('a pad connected in a running game is heard in the next window, and then all the time', async () => {
      await page.waitFor('a gap between listening windows', () => window.lcdriveTestPadListening.live === 0, null,
        periodMs + slackMs);
      const gapAt = await page.evaluate(() => performance.now());
      // The player presses a button from now on: the browser tells the page
      // of the pad in the next window.
      await padListenerLive(page, periodMs + slackMs);
      await connectTestPad(page);
      const heardAfter = Math.round(await page.evaluate((gapAt) => performance.now() - gapAt, gapAt));
      t.diagnostic(`heard ${heardAfter} ms after the gap began`);
      assert.ok(heardAfter <= periodMs - windowMs + slackMs, `heard only ${heardAfter} ms after the gap began`);
      const from = await readScreen(page);
      const left = 14, right = 15;  // the d-pad in the browser's standard layout
      await pressTestPadButton(page, from.playerPlace > 0 ? left : right);
      await waitForScreen(page, 'the car steered by the pad', (s) => s.playerPlace !== from.playerPlace, 1_000);

      const seen = (await listening(page)).log.length;
      await ticksAfter(page, 15);
      const after = await listening(page);
      assert.ok(after.live > 0, 'no listener once a pad has been seen');
      assert.deepEqual(after.log.slice(seen), [], 'the listening changed once a pad had been seen');
    });

    await t.test('a pad connected on the title is read at once, and listened for through a game', async () => {
      await page.reload();
      await waitForScreen(page, 'the title again', (s) => s.frames > 1 && s.creditBanner, 30_000);
      assert.ok((await listening(page)).live > 0, 'the title listens for a pad all the time');
      await connectTestPad(page);
      await page.waitFor('the pad read', () => window.lcdriveTestPadReads > 0, null, 500);
      const seen = (await listening(page)).log.length;
      const a = 0;  // the bottom face button
      await pressTestPadButton(page, a);
      await waitForScreen(page, 'a game started from the pad', inAGame, 3_000);
      await ticksAfter(page, 15);
      const after = await listening(page);
      assert.ok(after.live > 0, 'no listener in the game once a pad has been seen');
      assert.deepEqual(after.log.slice(seen), [], 'the listening changed in the game once a pad had been seen');
    });

    assert.deepEqual(await page.problems(), []);
  } finally {
    await engine.close();
    await served.close();
  }
});
