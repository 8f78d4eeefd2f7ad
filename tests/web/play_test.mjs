// Plays lcdrive's browser edition in each engine, as a player would:
// the splash, the title, a game with steering, scoring and crashes, the game
// over, the title again, and quitting. Every check reads the frames on the
// page's canvas; the timer's rate comes from the page's tick counter.
//
// Run by scripts/web-test, which builds the page and sets:
//   LCDRIVE_ENGINE           the engine to drive: chromium, firefox or webkit (see browser.mjs)
//   LCDRIVE_WEB_DIR          the directory with lcdrive.html, .js and .wasm
//   LCDRIVE_CHROMIUM         the Chromium to drive
//   LCDRIVE_DESKTOP_SPLASH   the desktop build's splash frame (tools/splash_frame)
//   LCDRIVE_SCREENSHOT_DIR   where the screenshots go (Chromium's only)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { PNG } from 'pngjs';

import { connectTestPad, engineName, launchEngine, pressTestPadButton, serveGameWith, setTestPad, sleep } from './browser.mjs';
import { animationFramesAfter, describeScreen, digest64, readPixels565, readScreen, screenHeight, screenWidth, ticksAfter,
  waitForScreen } from './lcd_screen.mjs';
import { resetTap, soundStarted, tapHeard, tapSound } from './sound_tap.mjs';

const desktopSplash = process.env.LCDRIVE_DESKTOP_SPLASH;
const screenshotDirectory = process.env.LCDRIVE_SCREENSHOT_DIR ?? 'screenshots';

// The game's places: 0 and 4 are the shoulders, 1 to 3 stand below lanes 0 to 2.
const rightShoulder = 4;
const laneOfPlace = (place) => (place >= 1 && place <= 3 ? place - 1 : -1);
const nearestRow = 6;

// Presses a key and waits until the frames show the car moved (a refused
// move shows nothing, so the wait is short): the frames run a tick behind the
// buttons, and pressing again before would steer twice.
async function steer(page, key, from) {
  await page.press(key);
  const deadline = Date.now() + 200;
  while (Date.now() < deadline && (await readScreen(page)).playerPlace === from) await sleep(10);
}

// Keeps the car out of the way of the nearest cars.
function dodgingKey(screen) {
  if (screen.playerPlace === rightShoulder) return 'ArrowLeft';
  const lane = laneOfPlace(screen.playerPlace);
  if (lane < 0) return null;
  const near = (l) => screen.traffic[l][nearestRow];
  const coming = (l) => screen.traffic[l][nearestRow - 1];
  if (!near(lane) && !coming(lane)) return null;
  const neighbours = [lane - 1, lane + 1].filter((l) => l >= 0 && l <= 2 && !near(l));
  const way = neighbours.find((l) => !coming(l)) ?? (near(lane) ? neighbours[0] : undefined);
  if (way === undefined) return null;
  return way < lane ? 'ArrowLeft' : 'ArrowRight';
}

// Drives into the lane of the nearest car: it is hit at the next traffic step.
function crashingKey(screen) {
  if (screen.playerPlace === rightShoulder) return 'ArrowLeft';
  const lane = laneOfPlace(screen.playerPlace);
  if (lane < 0) return null;
  const lanes = [0, 1, 2];
  const target = lanes.find((l) => screen.traffic[l][nearestRow]) ?? lanes.find((l) => screen.traffic[l][nearestRow - 1]);
  if (target === undefined || target === lane) return null;
  return target < lane ? 'ArrowLeft' : 'ArrowRight';
}

// The canvas as the browser paints it: its part of a screenshot, in device
// pixels.
async function canvasShot(page) {
  const [box, ratio] = await Promise.all([page.box('#canvas'), page.evaluate(() => window.devicePixelRatio)]);
  const shot = PNG.sync.read(await page.screenshot());
  const left = Math.round(box.x * ratio), top = Math.round(box.y * ratio);
  const canvas = new PNG({ width: Math.round(box.width * ratio), height: Math.round(box.height * ratio) });
  PNG.bitblt(shot, canvas, left, top, canvas.width, canvas.height, 0, 0);
  return canvas;
}

async function saveCanvas(page, name) {
  if (engineName !== 'chromium') return;
  const url = await page.evaluate(() => window.Module.canvas.toDataURL('image/png'));
  writeFileSync(join(screenshotDirectory, name), Buffer.from(url.split(',')[1], 'base64'));
}

test(`the browser edition plays, on ${engineName}`, { timeout: 300_000 }, async (t) => {
  mkdirSync(screenshotDirectory, { recursive: true });
  // Whether the browser's sound context was there when the first frame
  // was put on the canvas; and the key repeats the browser marks, counted
  // ahead of the game's own listener, which drops them.
  const served = await serveGameWith(() => {
    window.lcdriveTestRepeats = 0;
    window.addEventListener('keydown', (event) => { if (event.repeat) window.lcdriveTestRepeats += 1; }, true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...drawn) {
      window.lcdriveTestSoundAtFirstFrame ??= !!window.Module?.lcdriveAudioContext;
      return put.apply(this, drawn);
    };
  });
  const engine = await launchEngine();
  try {
    const page = await engine.newPage({ width: 1000, height: 800 });
    await page.goto(served.address);

    await t.test('the splash shows every segment, the same frame as the desktop build', async () => {
      await page.waitFor('the splash', () => window.Module?.lcdriveFrames >= 1, null, 30_000);
      // The splash stays for two seconds: the one frame presented so far.
      const pixels = await readPixels565(page);
      assert.equal(await page.evaluate(() => window.Module.lcdriveFrames), 1, 'still the splash');
      // Making it holds the page up: the silent splash comes first.
      assert.equal(await page.evaluate(() => window.lcdriveTestSoundAtFirstFrame), false,
        'the sound context was made before the first frame');
      await saveCanvas(page, 'web-splash.png');
      const screen = await readScreen(page);
      assert.equal(screen.score, '88888');
      assert.ok(screen.pushStart && screen.gameOver && screen.crash && screen.outOfFuel && screen.creditBanner);
      if (!desktopSplash) {
        t.diagnostic('no desktop frame given (LCDRIVE_DESKTOP_SPLASH): pixel comparison skipped');
        return;
      }
      const desktop = readFileSync(desktopSplash);
      assert.equal(desktop.length, screenWidth * screenHeight * 2, 'a whole 5-6-5 frame from the desktop build');
      const differing = [];
      for (let i = 0; i < pixels.length; i += 2)
        if (pixels[i] !== desktop[i] || pixels[i + 1] !== desktop[i + 1]) differing.push(i / 2);
      const where = differing.slice(0, 5).map((p) => `(${p % screenWidth}, ${Math.floor(p / screenWidth)})`);
      assert.equal(differing.length, 0, `pixels that differ from the desktop frame: ${differing.length}, first at ${where}`);
      t.diagnostic(`splash frame digest ${digest64(pixels)} in both builds`);
    });

    await t.test('the title shows the parked car, the credit and a blinking PUSH START', async () => {
      assert.equal(await page.title(), 'lcdrive');
      const title = await waitForScreen(page, 'title with PUSH START lit',
        (s) => s.frames > 1 && s.pushStart && s.creditBanner, 5_000);
      assert.equal(title.playerPlace, rightShoulder);
      assert.equal(title.score, '00000');
      assert.equal(title.spareCars, 0);
      assert.equal(title.tickPeriodMs, 150);
      await saveCanvas(page, 'web-title.png');
      await waitForScreen(page, 'PUSH START blinking off', (s) => !s.pushStart, 2_000);
    });

    await t.test('the sound waits for a key where the browser holds it back', async () => {
      const heldBack = () => page.evaluate(() => window.Module.lcdriveAudioContext?.state === 'suspended' &&
        !window.Module.lcdriveSoundRests?.());
      const promptShown = () => page.visible('#sound-prompt');
      assert.equal(await promptShown(), await heldBack());
      await page.press('Shift');  // no button of the game's
      await page.waitFor('the sound started', soundStarted, null, 5_000);
      assert.equal(await promptShown(), false);
    });

    await t.test('the volume keys sound the tone on the title, the quieter one at half the level', async () => {
      // The loudest sample the browser plays from each press on, over the
      // next three title ticks (450 ms, longer than the tone), and how many
      // samples lie from the first sounding one to the last.
      await tapSound(page);
      let heard = null;
      const peakAfter = async (key) => {
        await resetTap(page);
        if (key) await page.press(key);
        await ticksAfter(page, 3);
        heard = await tapHeard(page);
        return heard.peak;
      };
      const soundingSamples = () => (heard.first < 0 ? 0 : heard.last - heard.first + 1);
      const offTheGraph = () => page.waitFor('the sound node off the graph while nothing plays',
        () => window.Module.lcdriveAudioNodeOnGraph === false, null, 2_000);
      assert.equal(await peakAfter(null), 0, 'silence while no clip plays');
      // Nothing plays on the title: the node is off the graph, and comes back
      // for the tone, whole: 33 steps of 128 samples, the last ones maybe silent.
      await offTheGraph();
      const loud = await peakAfter('Equal');  // louder: already the loudest step
      const toneSamples = soundingSamples();
      t.diagnostic(`the tone sounds for ${toneSamples} samples`);
      // Held to its length in Chromium, where both sound nodes are measured
      // (sound_test.mjs). Firefox's worklet, fed one block at a time, was
      // once heard over 6016 samples on a loaded machine: a block came late
      // and left a gap inside the tone.
      if (engineName === 'chromium')
        assert.ok(toneSamples > 4224 - 128 && toneSamples <= 4224, `the tone sounds 4224 samples: ${toneSamples}`);
      const quiet = await peakAfter('Minus');
      t.diagnostic(`tone peaks ${loud.toFixed(4)} and ${quiet.toFixed(4)}`);
      assert.ok(loud > 0.05, `the tone sounds: peak ${loud}`);
      assert.ok(Math.abs(quiet / loud - 0.5) < 0.01, `half the level: ${quiet} against ${loud}`);
      await peakAfter('Equal');  // back to the loudest
      assert.equal(await peakAfter(null), 0, 'silence again once the tone has ended');
      await offTheGraph();
    });

    await t.test('while nothing plays the sound rests where the engine resumes it quickly, and wakes for the tone', async () => {
      // The sound device times its context's first resume once it has rested
      // it; an engine slower than a tick's fraction (Firefox reopens its
      // output) is never rested again.
      await page.waitFor('the first resume timed', () => window.Module.lcdriveSoundRestsQuickly !== undefined, null, 5_000);
      const { quickly, resumeMs } = await page.evaluate(() => ({ quickly: window.Module.lcdriveSoundRestsQuickly,
        resumeMs: window.Module.lcdriveSoundResumeMs }));
      t.diagnostic(`the first resume took ${resumeMs.toFixed(1)} ms: ${quickly ? 'rests' : 'never rests'}`);
      const context = () => page.evaluate(() => [window.Module.lcdriveAudioContext.state, window.Module.lcdriveSoundRests()]);
      if (quickly) {
        await page.waitFor('the sound at rest', () => window.Module.lcdriveAudioContext.state === 'suspended' &&
          window.Module.lcdriveSoundRests(), null, 2_000);
      } else {
        await ticksAfter(page, 3);
        assert.deepEqual(await context(), ['running', false], 'an engine slow to resume runs on');
      }
      assert.equal(await page.visible('#sound-prompt'), false, 'a rest is no sound held back');
      // Woken by the clip, the tone sounds whole.
      await resetTap(page);
      await page.press('Equal');
      await ticksAfter(page, 3);
      const heard = await tapHeard(page);
      const samples = heard.first < 0 ? 0 : heard.last - heard.first + 1;
      assert.ok(heard.peak > 0.05, `the tone sounds after a rest: peak ${heard.peak}`);
      if (engineName === 'chromium')
        assert.ok(samples > 4224 - 128 && samples <= 4224, `the tone sounds 4224 samples after a rest: ${samples}`);
      assert.equal(await page.visible('#sound-prompt'), false);
      if (quickly)
        await page.waitFor('the sound at rest again', () => window.Module.lcdriveAudioContext.state === 'suspended', null, 2_000);
    });

    let lastScore = '00000';
    await t.test('Enter starts a game, and the timer ticks 25 times a second', async () => {
      await page.press('Enter');
      const start = await waitForScreen(page, 'a new game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
      assert.equal(start.playerPlace, rightShoulder);
      assert.equal(start.score, '00000');
      // Fifty ticks, timed by the page's own clock.
      const before = await page.evaluate(() => [window.Module.lcdriveTicks, window.Module.lcdriveFrames, performance.now()]);
      await ticksAfter(page, 50);
      const after = await page.evaluate(() => [window.Module.lcdriveTicks, window.Module.lcdriveFrames, performance.now(),
        window.Module.lcdriveTickPeriodMs]);
      const seconds = (after[2] - before[2]) / 1000;
      const ticksPerSecond = (after[0] - before[0]) / seconds;
      const framesPerSecond = (after[1] - before[1]) / seconds;
      t.diagnostic(`${ticksPerSecond.toFixed(2)} ticks and ${framesPerSecond.toFixed(2)} frames a second`);
      assert.equal(after[3], 40, 'the game timer period');
      assert.ok(ticksPerSecond > 23 && ticksPerSecond < 27, `${ticksPerSecond} ticks a second`);
      assert.ok(Math.abs(framesPerSecond - ticksPerSecond) < 1.5, 'a frame every tick');
    });

    await t.test('steering moves the car into the lanes', async () => {
      // A crash in the meantime puts the car back on the right shoulder.
      const moved = async (key, from, to) => {
        await waitForScreen(page, `the car at place ${from}`, (s) => s.playerPlace === from && !s.crash, 5_000);
        await steer(page, key, from);
        await waitForScreen(page, `the car moved to place ${to}`, (s) => s.playerPlace === to, 500);
      };
      await moved('ArrowLeft', rightShoulder, 3);
      await moved('ArrowLeft', 3, 2);
      await moved('ArrowRight', 2, 3);
      await saveCanvas(page, 'web-game.png');
    });

    await t.test('cars passing the player score 10 each', async () => {
      const deadline = Date.now() + 60_000;
      for (;;) {
        const screen = await readScreen(page);
        lastScore = /^\d{5}$/.test(screen.score) ? screen.score : lastScore;
        if (Number(lastScore) >= 10) break;
        assert.ok(!screen.gameOver, `the game ended before scoring: ${describeScreen(screen)}`);
        assert.ok(Date.now() < deadline, `no points within a minute: ${describeScreen(screen)}`);
        const key = dodgingKey(screen);
        if (key) await steer(page, key, screen.playerPlace);
        else await sleep(20);
      }
      assert.equal(Number(lastScore) % 10, 0, `passing cars score in tens: ${lastScore}`);
    });

    await t.test('three crashes end the game with GAME OVER', async () => {
      let crashes = 0;
      let wasCrashing = false;
      let spareCars = 3;
      const deadline = Date.now() + 90_000;
      for (;;) {
        const screen = await readScreen(page);
        if (/^\d{5}$/.test(screen.score)) lastScore = screen.score;
        if (screen.crash && !wasCrashing) {
          crashes += 1;
          if (crashes === 1) await saveCanvas(page, 'web-crash.png');
        }
        wasCrashing = screen.crash;
        spareCars = Math.min(spareCars, screen.spareCars);
        if (screen.gameOver) break;
        assert.ok(Date.now() < deadline, `no game over within 90 s: ${describeScreen(screen)}`);
        const key = crashingKey(screen);
        if (key && !screen.crash) await steer(page, key, screen.playerPlace);
        else await sleep(20);
      }
      const over = await waitForScreen(page, 'GAME OVER with the last spare car gone', (s) => s.gameOver && s.spareCars === 0, 1_000);
      assert.ok(over.crash, 'the crash that ends the game shows CRASH too');
      assert.ok(crashes >= 1 && spareCars === 0, `${crashes} crashes seen, ${spareCars} spare cars left`);
      await saveCanvas(page, 'web-game-over.png');
    });

    await t.test('the title comes back with the last score', async () => {
      const title = await waitForScreen(page, 'the title again', (s) => s.creditBanner && !s.gameOver, 8_000);
      assert.equal(title.playerPlace, rightShoulder);
      assert.equal(title.score, lastScore);
      await waitForScreen(page, 'PUSH START blinking on', (s) => s.pushStart, 2_000);
      if (engineName === 'chromium') writeFileSync(join(screenshotDirectory, 'web-page.png'), await page.screenshot());
    });

    const gameStarts = (what) => waitForScreen(page, what, (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
    const titleReturns = (what) => waitForScreen(page, what, (s) => s.creditBanner && s.spareCars === 0, 3_000);
    await t.test('after a game the title takes the first key', async () => {
      // The key that ended the last screen was let go after that screen had
      // ended: the game that follows must not take it as still held.
      await page.press('Enter');
      await gameStarts('a game from the first Enter after GAME OVER');
    });

    await t.test('a held key presses once', async (t) => {
      // A key held down repeats in the browser, each repeat marked as one.
      await page.evaluate(() => { window.lcdriveTestRepeats = 0; });
      await waitForScreen(page, 'the car on the right shoulder', (s) => s.playerPlace === rightShoulder && !s.crash, 3_000);
      await page.keyDown('ArrowLeft');
      await waitForScreen(page, 'the car one lane left', (s) => s.playerPlace === 3, 1_000);
      for (let i = 0; i < 3; ++i) {
        await page.keyDown('ArrowLeft');
        await ticksAfter(page, 2);
      }
      await page.keyUp('ArrowLeft');
      const repeats = await page.evaluate(() => window.lcdriveTestRepeats);
      if (repeats !== 3) return t.skip(`${engine.name}: its driver sends a key pressed again as a new press, not a repeat`);
      const held = await readScreen(page);
      assert.ok(held.playerPlace === 3 || held.crash, `one move for one held key: ${describeScreen(held)}`);
    });

    await t.test('after Esc the title takes the first key', async () => {
      await page.press('Escape');
      await titleReturns('the title after Esc');
      await ticksAfter(page, 3);
      await page.press('Enter');
      await gameStarts('a game from the first Enter after Esc');
      await page.press('Escape');
      await titleReturns('the title after Esc again');
    });

    await t.test('a gamepad and taps play too', async () => {
      await connectTestPad(page);
      const setPad = (change) => setTestPad(page, `(pad) => { ${change}; }`);
      const pressPadButton = (button) => pressTestPadButton(page, button);
      const box = await page.box('#canvas');
      const tap = (gameX) => page.click(box.x + (gameX + 0.5) * box.width / screenWidth, box.y + box.height / 2);
      const placeBecomes = (place) => waitForScreen(page, `the car at place ${place}`, (s) => s.playerPlace === place, 1_000);

      // The stick pushed left on the title, and let go as A starts a game:
      // the title ends on the stick's return, which is dropped, and the
      // stick's next push in the game must still steer.
      await setPad('pad.axes[0] = -1');
      await setPad('pad.buttons[0].pressed = true; pad.axes[0] = 0');
      await setPad('pad.buttons[0].pressed = false');
      await waitForScreen(page, 'a game started from the pad', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
      await setPad('pad.axes[0] = -1');  // the stick pushed left, and back
      await placeBecomes(3);
      await setPad('pad.axes[0] = 0');
      await pressPadButton(14);  // d-pad left
      await placeBecomes(2);
      await tap(20);  // the screen's left third
      await placeBecomes(1);
      await tap(300);  // the right third
      await placeBecomes(2);
      await pressPadButton(1);  // B abandons the game
      const title = await waitForScreen(page, 'the title after abandoning', (s) => s.creditBanner, 3_000);
      assert.equal(title.score, '00000', 'the abandoned game scored nothing');
    });

    await t.test('quitting from the title ends the game on a still, sharply scaled screen', async () => {
      await page.press('Escape');
      await page.waitForVisible('#ended', true, 3_000);
      const frames = await page.evaluate(() => window.Module.lcdriveFrames);
      await animationFramesAfter(page, 20);
      assert.equal(await page.evaluate(() => window.Module.lcdriveFrames), frames, 'no frame after quitting');

      // Every game pixel is a square of whole device pixels of its own colour,
      // apart from where the page's notice stands over the screen.
      const shot = await canvasShot(page);
      const notices = await page.evaluate(() => {
        const screen = document.getElementById('canvas').getBoundingClientRect();
        return [...document.querySelectorAll('.notice')].filter((element) => !element.hidden).map((element) => {
          const box = element.getBoundingClientRect();
          return [box.left - screen.left, box.top - screen.top, box.right - screen.left, box.bottom - screen.top];
        });
      });
      // The notice's box, and the ring that an engine may draw round its
      // focused button, out to a few pixels past it.
      const ring = 4;
      const underNotice = (x, y) => notices.some(([left, top, right, bottom]) =>
        x >= Math.floor(left) - ring && x < Math.ceil(right) + ring && y >= Math.floor(top) - ring && y < Math.ceil(bottom) + ring);
      const scale = shot.width / screenWidth;
      assert.ok(Number.isInteger(scale) && scale >= 2, `scaled by ${scale}`);
      assert.equal(shot.height, screenHeight * scale);
      const canvas = await page.evaluate(() =>
        Array.from(window.Module.canvas.getContext('2d').getImageData(0, 0, 320, 240).data));
      let unlike = 0;
      for (let y = 0; y < shot.height; ++y)
        for (let x = 0; x < shot.width; ++x) {
          if (underNotice(x, y)) continue;
          const s = 4 * (y * shot.width + x), c = 4 * (Math.floor(y / scale) * screenWidth + Math.floor(x / scale));
          for (let channel = 0; channel < 3; ++channel)
            if (Math.abs(shot.data[s + channel] - canvas[c + channel]) > 2) { unlike += 1; break; }
        }
      assert.equal(unlike, 0, `device pixels unlike their game pixel at ${scale}x`);
    });

    assert.deepEqual(await page.problems(), []);
  } finally {
    await engine.close();
    await served.close();
  }
});
