// Pausing lcdrive's browser edition in headless Chromium: a game pauses by
// itself when the page is hidden or loses the focus, P, the Pause key and
// the pad's Start pause it too, and only the player resumes it (P, Pause,
// Start, or a tap on the page's sign). While paused the screen keeps the game's last frame and the
// sign stands over its sky, never in the frame, and the tab's title says paused; coming back, the game does not race
// through the time it missed, nor through ticks that came while a storm of
// presses kept it busy. The game's event wait reads no pad until one is
// connected, and without one the page hidden or losing the focus still
// pauses a game at once.
//
// A driven browser never hides a page by itself, so the test tells the page
// it is hidden as the browser does, and holds the page up meanwhile, as a
// hidden tab's timers are held back.
//
// Run by scripts/web-test in each engine (LCDRIVE_ENGINE), which builds the
// page and sets LCDRIVE_WEB_DIR (see play_test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { connectTestPad, engineName, launchEngine, serveGameWith } from './browser.mjs';
import { framesAfter, readPixels565, readScreen, ticksAfter, waitForScreen } from './lcd_screen.mjs';

const tickMs = 40;
const padStart = 9;  // in the browser's standard gamepad layout

const setHidden = (page, hidden) => page.evaluate((hidden) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// Keeps the page's one thread busy: no timer runs until it is over. The
// frame times recorded so far are forgotten: those recorded next are the
// frames after it. Returns the frames composed before it and when it ended,
// in the page's own clock.
const holdUp = (page, ms) => page.evaluate((ms) => {
  window.lcdriveTestFrameTimes = [];
  const frames = window.Module.lcdriveFrames;
  const end = performance.now() + ms;
  while (performance.now() < end);
  return { frames, atMs: performance.now() };
}, ms);

// From now on, when the game puts each frame on the canvas, in the page's
// own clock, in window.lcdriveTestFrameTimes. The game draws each frame with
// one putImageData; the page draws the same as before.
const recordFrameTimes = (page) => page.evaluate(() => {
  window.lcdriveTestFrameTimes = [];
  const context = window.Module.canvas.getContext('2d');
  const put = context.putImageData.bind(context);
  context.putImageData = (...drawn) => {
    window.lcdriveTestFrameTimes.push(performance.now());
    put(...drawn);
  };
});
const frameTimes = (page) => page.evaluate(() => window.lcdriveTestFrameTimes);

// How many frames came sooner than a quarter period after the one before:
// ticks that waited in the queue are played out back to back.
function framesInABurst(times) {
  let fast = 0;
  for (let i = 1; i < times.length; ++i) fast += times[i] - times[i - 1] < tickMs / 4;
  return fast;
}

// The frames the game has put on the screen, and when that was read, in the
// page's own clock.
const frameCount = (page) => page.evaluate(() => ({ frames: window.Module.lcdriveFrames, atMs: performance.now() }));

// The game plays on at its own pace: ten frames come, one a tick at most
// (and two more for where the readings fall between ticks).
async function assertPlaysAtItsPace(page, what) {
  const from = await frameCount(page);
  await framesAfter(page, 10, 2_000).catch((error) => assert.fail(`${what}: ${error.message}`));
  const to = await frameCount(page);
  const played = to.frames - from.frames, most = Math.floor((to.atMs - from.atMs) / tickMs) + 2;
  assert.ok(played > 0, `${what}: no frame in ${Math.round(to.atMs - from.atMs)} ms`);
  assert.ok(played <= most, `${what}: ${played} frames in ${Math.round(to.atMs - from.atMs)} ms, more than ${most}`);
}

// A fresh browser on the game's page, once it shows the title: `play` is
// given the page, whose errors must stay none.
async function onTheTitle(play) {
  const served = await serveGameWith();
  const engine = await launchEngine();
  try {
    const page = await engine.newPage({ width: 1000, height: 800 });
    await page.goto(served.address);
    await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 30_000);
    await play(page);
    assert.deepEqual(await page.problems(), []);
  } finally {
    await engine.close();
    await served.close();
  }
}

test(`a game pauses by itself and only the player resumes it, on ${engineName}`, { timeout: 120_000 }, (t) => onTheTitle(async (page) => {
    const signShown = () => page.visible('#paused');

    await t.test('no pad is read before one is connected, and one is read after', async () => {
      const padReadings = () => page.evaluate(() => window.lcdriveTestPadReadings);
      await page.evaluate(() => {
        window.lcdriveTestPadReadings = 0;
        navigator.getGamepads = () => {
          ++window.lcdriveTestPadReadings;
          return [];
        };
      });
      // Twenty title ticks, and as many wakes of the event wait.
      await ticksAfter(page, 20);
      assert.equal(await padReadings(), 0, 'the pad was read before one was connected');
      await connectTestPad(page);
      await page.evaluate(() => {
        const padsOf = navigator.getGamepads;
        navigator.getGamepads = () => {
          ++window.lcdriveTestPadReadings;
          return padsOf();
        };
      });
      await page.waitFor('the connected pad read', () => window.lcdriveTestPadReadings > 0, null, 2_000);
    });
    // Held until the game has read the pad twice, so that it has seen the press.
    const pressPadButton = async (button) => {
      const readings = await page.evaluate((button) => {
        window.lcdriveTestPad.buttons[button].pressed = true;
        return window.lcdriveTestPadReadings;
      }, button);
      await page.waitFor('the pad read with the button down', (readings) => window.lcdriveTestPadReadings >= readings + 2,
        readings, 2_000);
      await page.evaluate((button) => { window.lcdriveTestPad.buttons[button].pressed = false; }, button);
    };

    await t.test('the title does not pause when the page is hidden', async () => {
      await setHidden(page, true);
      await framesAfter(page, 2).catch((error) => assert.fail(`the title stopped: ${error.message}`));
      assert.equal(await signShown(), false, 'no pause sign on the title');
      await setHidden(page, false);
    });

    // P only pauses: on the title it does nothing. The pad's Start starts a game.
    await page.press('p');
    await framesAfter(page, 2);
    assert.ok((await readScreen(page)).creditBanner, 'P on the title started a game');
    await pressPadButton(padStart);
    await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);

    // Each way of pausing, and after it each way of resuming in turn.
    const pausers = [
      {
        name: 'the page hidden for 2 s',
        pause: async () => {
          await setHidden(page, true);
          await holdUp(page, 2_000);
        },
        comeBack: () => setHidden(page, false),
      },
      {
        name: 'the page losing the focus',
        pause: () => page.evaluate(() => window.dispatchEvent(new Event('blur'))),
        // The focus back does not resume the game.
        comeBack: () => page.evaluate(() => window.dispatchEvent(new Event('focus'))),
      },
      { name: 'P', pause: () => page.press('p') },
      { name: 'the Pause key', pause: () => page.press('Pause') },
      { name: 'the pad\'s Start', pause: () => pressPadButton(padStart) },
    ];
    const resumers = [
      { name: 'P', resume: () => page.press('p') },
      { name: 'a tap on the sign', resume: () => page.clickOn('#paused') },
      { name: 'the Pause key', resume: () => page.press('Pause') },
      { name: 'the pad\'s Start', resume: () => pressPadButton(padStart) },
    ];
    for (const [index, { name, pause, comeBack }] of pausers.entries()) {
      const { name: resumedBy, resume } = resumers[index % resumers.length];
      await t.test(`${name} pauses the game; ${resumedBy} resumes it`, async () => {
        await assertPlaysAtItsPace(page, 'before');
        await pause();
        await page.waitForVisible('#paused', true, 1_000);
        const kept = await readPixels565(page);
        const pausedAt = await frameCount(page);
        if (comeBack) await comeBack();
        await ticksAfter(page, 15);
        assert.equal(await signShown(), true, 'still paused');
        assert.equal((await frameCount(page)).frames, pausedAt.frames, 'no frame while paused');
        assert.ok(kept.equals(await readPixels565(page)), 'the screen keeps the last frame, without the sign in it');
        const [sign, screen] = await Promise.all(['#paused', '#canvas'].map((s) => page.box(s)));
        assert.ok(sign.x >= screen.x && sign.y >= screen.y && sign.x + sign.width <= screen.x + screen.width &&
          sign.y + sign.height <= screen.y + screen.height, 'the sign stands over the screen');
        // In the sky under the CASH label, left of the banners and above the
        // horizon (rows 56 to 80, columns 0 to 95 of 320x240): never over the road.
        const row = (y) => Math.round((y - screen.y) / screen.height * 240);
        const column = (x) => Math.round((x - screen.x) / screen.width * 320);
        assert.ok(row(sign.y) >= 56 && row(sign.y + sign.height) <= 81 && column(sign.x + sign.width) <= 96,
          `the sign covers rows ${row(sign.y)} to ${row(sign.y + sign.height)}, columns ${column(sign.x)} to ` +
          `${column(sign.x + sign.width)}`);
        assert.equal(await page.title(), 'lcdrive (paused)', 'the tab says the game is paused');

        await resume();
        await page.waitForVisible('#paused', false, 1_000);
        assert.equal(await page.title(), 'lcdrive');
        await assertPlaysAtItsPace(page, `after ${resumedBy}`);
      });
    }

    await recordFrameTimes(page);
    await t.test('a page held up while a game plays does not play the time it missed', async () => {
      const before = await holdUp(page, 1_000);
      // The late tick stands for all the missed ones: after it the frames
      // come one a period, rather than the 25 missed ones at once. (Only the
      // frames that show something new are put on the canvas, so they are
      // counted, not timed.)
      await framesAfter(page, 3);
      const after = await frameCount(page);
      const played = after.frames - before.frames, most = Math.floor((after.atMs - before.atMs) / tickMs) + 3;
      assert.ok(played <= most, `${played} frames in the ${Math.round(after.atMs - before.atMs)} ms after the hold-up`);
      await assertPlaysAtItsPace(page, 'after a second held up');
      assert.equal(await signShown(), false);
    });

    await t.test('presses that keep a game busy leave no ticks behind to race through', async () => {
      // The game's loop sleeps briefly (20 ms) after each button it takes,
      // and the page's timers run meanwhile: forty presses at once keep the
      // game from its ticks for some 0.8 s. "=" changes nothing here: the
      // volume is at its loudest, and in a game it changes silently.
      const presses = 40;
      await page.evaluate((presses) => {
        window.lcdriveTestFrameTimes = [];
        for (let i = 0; i < presses; ++i) {
          for (const type of ['keydown', 'keyup']) {
            document.dispatchEvent(new KeyboardEvent(type, { key: '=', code: 'Equal', keyCode: 187, which: 187,
              bubbles: true }));
          }
        }
      }, presses);
      await page.waitFor('thirty frames after the presses', () => window.lcdriveTestFrameTimes.length >= 30, null, 5_000);
      const times = await frameTimes(page);
      assert.ok(times.length > 0, 'no frame after the presses');
      const burst = framesInABurst(times);
      assert.ok(burst <= 2, `${burst} of the ${times.length} frames after ${presses} presses came back to back`);
      await assertPlaysAtItsPace(page, 'after the presses');
      assert.equal(await signShown(), false);
    });

    await t.test('after a storm of hidden, shown, blurred and focused pages, P acts at once', async () => {
      // The game's sleep after a button is not taken after the page's own
      // events: were it, the five hundred of each would hold P back for 20 s.
      await page.press('p');
      await page.waitForVisible('#paused', true, 1_000);
      await page.evaluate(() => {
        for (let i = 0; i < 500; ++i) {
          for (const hidden of [true, false]) {
            Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
            Object.defineProperty(document, 'visibilityState', { configurable: true,
              get: () => (hidden ? 'hidden' : 'visible') });
            document.dispatchEvent(new Event('visibilitychange'));
          }
          window.dispatchEvent(new Event('blur'));
          window.dispatchEvent(new Event('focus'));
        }
      });
      await page.press('p');
      await page.waitForVisible('#paused', false, 2_000);
      await assertPlaysAtItsPace(page, 'after the storm');
    });

    await page.press('Escape');
    await waitForScreen(page, 'the title', (s) => s.creditBanner, 3_000);
}));

// Without a pad to read, the event wait sleeps until the next tick unless
// something wakes it: the page hidden or losing the focus must wake it, so
// that the game pauses then, before another tick plays. Each is read in the
// page as the ticks fired between the browser's event and the pause sign.
test(`with no pad, the page hidden or losing the focus pauses a game before its next tick, on ${engineName}`, { timeout: 60_000 },
  (t) => onTheTitle(async (page) => {
      await page.press('Enter');
      await waitForScreen(page, 'a game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
      const signShown = () => page.visible('#paused');
      const pausesAtOnce = [
        { name: 'losing the focus', pause: () => window.dispatchEvent(new Event('blur')) },
        {
          name: 'the page hidden',
          pause: () => {
            Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
            Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
            document.dispatchEvent(new Event('visibilitychange'));
          },
        },
      ];
      for (const { name, pause } of pausesAtOnce) {
        await t.test(`${name} pauses the game before its next tick`, async () => {
          await assertPlaysAtItsPace(page, 'before');
          const ticks = await page.evaluate((pauseSource) => new Promise((resolve, reject) => {
            const shown = window.Module.lcdrivePaused;
            const from = window.Module.lcdriveTicks;
            const giveUp = setTimeout(() => reject(new Error('no pause within 2 s')), 2_000);
            window.Module.lcdrivePaused = (paused) => {
              window.Module.lcdrivePaused = shown;
              shown(paused);
              clearTimeout(giveUp);
              resolve(window.Module.lcdriveTicks - from);
            };
            (0, eval)(`(${pauseSource})`)();
          }), pause.toString());
          assert.equal(ticks, 0, `${ticks} ticks fired before the game paused`);
          assert.equal(await signShown(), true);
          await setHidden(page, false);
          await page.press('p');
          await page.waitForVisible('#paused', false, 1_000);
        });
      }
  }));
