// The page in each browser engine that players open it in: Chromium, Firefox
// and WebKit (Safari's engine), each driven through browser.mjs. On each, the
// game loads and plays, keys and taps steer, the first key or tap starts the
// sound inside its own handler (WebKit's rule), the picture is sharp at
// whole device-pixel ratios, the pause sign, the keys card and Play again
// work by key, the page is kept for offline play where the engine has service
// workers, and no error reaches the console. (What is kept across visits is
// kept_test's, in each engine too.) Where an engine's
// driver cannot do what a check needs, that check is skipped with the reason.
//
// Run by scripts/web-test once per engine, with LCDRIVE_ENGINE set, after it
// has built the page (LCDRIVE_WEB_DIR).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { engineName, launchEngine, serveGameWith } from './browser.mjs';
import { holdSoundBack, soundStarted } from './sound_tap.mjs';
import { assertSharp, describeScreen, framesAfter, readPixels565, readScreen, screenWidth,
  waitForScreen } from './lcd_screen.mjs';

let engine;
let served;
before(async () => {
  engine = await launchEngine(engineName);
  served = await serveGameWith();
});
after(async () => {
  await engine?.close();
  await served?.close();
});

// A page on the title, past the splash; use(page) runs, and the page's
// problems must stay none.
async function onTitle(options, use, where = served) {
  const page = await engine.newPage(options);
  try {
    await page.goto(where.address);
    await waitForScreen(page, 'the title', (s) => s.frames > 1 && s.creditBanner, 30_000);
    await use(page);
    assert.deepEqual(await page.problems(), [], 'errors in the console');
  } finally {
    await page.close();
  }
}

const gameStarts = (page, what = 'a game') =>
  waitForScreen(page, what, (s) => s.spareCars === 3 && !s.creditBanner, 5_000);

const skipUnless = (t, can) => {
  if (can === true) return false;
  t.skip(`${engine.name}: ${can}`);
  return true;
};

test(`the page on ${engineName}`, { timeout: 600_000 }, async (t) => {
  await t.test('it loads and plays, and keys steer', () => onTitle({}, async (page) => {
    assert.equal(await page.title(), 'lcdrive');
    await page.press('Enter');
    const start = await gameStarts(page);
    assert.equal(start.playerPlace, 4, `the car starts on the right shoulder: ${describeScreen(start)}`);
    await page.press('ArrowLeft');
    await waitForScreen(page, 'the car one place left', (s) => s.playerPlace === 3 || s.crash, 2_000);
    const ticks = (await readScreen(page)).ticks;
    await waitForScreen(page, 'the game ticking', (s) => s.ticks >= ticks + 25, 5_000);
    await page.press('Escape');
    await waitForScreen(page, 'the title again', (s) => s.creditBanner, 5_000);
  }));

  await t.test('on a touch screen, taps start a game and steer', async (t) => {
    if (skipUnless(t, engine.can.touch)) return;
    await onTitle({ width: 844, height: 390, ratio: 2, touch: true }, async (page) => {
      const box = await page.box('#canvas');
      const tapAt = (gameX) => page.tap(box.x + (gameX + 0.5) * box.width / screenWidth, box.y + box.height / 2);
      await tapAt(160);
      await gameStarts(page, 'a game from a tap on the middle');
      await tapAt(20);
      await waitForScreen(page, 'the car one place left', (s) => s.playerPlace === 3, 2_000);
      await tapAt(20);
      await waitForScreen(page, 'the car two places left', (s) => s.playerPlace === 2, 2_000);
      await tapAt(300);
      await waitForScreen(page, 'the car one place right', (s) => s.playerPlace === 3, 2_000);
    });
  });

  await t.test('the first key starts the sound, inside the key\'s own handler', () => onTitle({}, async (page) => {
    await page.waitFor('the sound context', () => !!window.Module.lcdriveAudioContext, null, 5_000);
    // Each resume asked for, and in which event's handler.
    const held = await page.evaluate(() => {
      const context = window.Module.lcdriveAudioContext;
      window.lcdriveTestResumes = [];
      const resume = context.resume.bind(context);
      context.resume = () => {
        window.lcdriveTestResumes.push(window.event ? `${window.event.type} ${window.event.isTrusted}` : 'no event');
        return resume();
      };
      // Not held back where the sound device has put its context to rest.
      return context.state === 'suspended' && !window.Module.lcdriveSoundRests?.();
    });
    assert.equal(await page.visible('#sound-prompt'), held, 'the prompt shown exactly while the sound is held back');
    await page.press('Shift');  // no button of the game's
    await page.waitFor('the sound started', soundStarted, null, 5_000);
    await page.waitForVisible('#sound-prompt', false, 2_000);
    const resumes = await page.evaluate(() => window.lcdriveTestResumes);
    if (held) assert.equal(resumes[0], 'keydown true', `resumed in: ${resumes.join(', ')}`);
    else t.diagnostic(`${engine.name} plays sound without a gesture here`);
  }));

  await t.test('a first click on the help\'s mute button mutes, though it starts the sound too', () =>
    onTitle({}, async (page) => {
      await holdSoundBack(page);
      await page.clickOn('#mute');
      await page.waitFor('the click taken: muted', () => document.getElementById('mute').textContent === 'M: unmute');
      await page.waitFor('the sound started', soundStarted, null, 5_000);
      await page.waitForVisible('#sound-prompt', false, 2_000);
    }));

  await t.test('F as the first key starts the sound too', () => onTitle({}, async (page) => {
    await holdSoundBack(page);
    await page.press('KeyF');
    await page.waitFor('the sound started', soundStarted, null, 5_000);
  }));

  await t.test('the picture is sharp at device-pixel ratios 1, 2 and 3', async (t) => {
    for (const ratio of [1, 2, 3])
      await t.test(`at ${ratio}`, () => onTitle({ width: 800, height: 600, ratio }, async (page) => {
        assert.equal(await page.evaluate(() => window.devicePixelRatio), ratio);
        const painted = await assertSharp(page, undefined, `800x600 at ${ratio}`);
        assert.ok(painted.scale >= 2 * ratio, `the screen at ${painted.scale}x in ${800 * ratio} device pixels`);
      }));
  });

  await t.test('P shows the pause sign, F1 the keys card, and Play again starts by key', () => onTitle({}, async (page) => {
    await page.press('Enter');
    await gameStarts(page);
    await page.press('p');
    await page.waitForVisible('#paused');
    assert.equal(await page.title(), 'lcdrive (paused)');
    await page.press('p');
    await page.waitForVisible('#paused', false);
    assert.equal(await page.title(), 'lcdrive');
    await framesAfter(page, 2);

    const bare = await readPixels565(page);
    await page.press('F1');
    // The card pauses the game, and stands in place of the PAUSED sign.
    await page.waitFor('the game paused under the keys card', () => document.title === 'lcdrive (paused)');
    const deadline = Date.now() + 2_000;
    let differing = 0;
    while (differing <= 10_000 && Date.now() < deadline) {
      const card = await readPixels565(page);
      differing = 0;
      for (let i = 0; i < card.length; i += 2) differing += card[i] !== bare[i] || card[i + 1] !== bare[i + 1];
    }
    assert.ok(differing > 10_000, `only ${differing} pixels changed for the keys card`);
    assert.equal(await page.visible('#paused'), false, 'the PAUSED sign stands over the keys card');
    await page.press('x');  // takes the card away; the game stays paused
    await page.waitForVisible('#paused');
    await page.press('p');
    await page.waitForVisible('#paused', false);

    await page.press('Escape');
    await waitForScreen(page, 'the title', (s) => s.creditBanner, 5_000);
    await page.press('Escape');
    await page.waitForVisible('#ended');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'play-again');
    await page.evaluate(() => { window.lcdriveTestBeforeReload = true; });
    await page.press('Enter');
    await page.waitFor('the page loaded again', () => !window.lcdriveTestBeforeReload && !!window.Module, null, 10_000);
    await waitForScreen(page, 'the title again', (s) => s.frames > 1 && s.creditBanner, 30_000);
  }));

  await t.test('the page is kept for offline play, or says once that it is not', async () => {
    const kept = await serveGameWith();
    try {
      await onTitle({}, async (page) => {
        const hasWorkers = await page.evaluate(() => 'serviceWorker' in navigator);
        if (!hasWorkers) {
          await page.waitForVisible('#not-kept');
          const said = await page.evaluate(() => [...document.querySelectorAll('#help span')]
            .filter((span) => span.textContent === 'this browser did not keep the game for offline play').length);
          assert.equal(said, 1);
          return;
        }
        await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
        await page.waitFor('the kept build', () => caches.keys().then((names) => names.length === 1), null, 20_000);
        kept.server.closeAllConnections();
        await new Promise((resolve) => kept.server.close(resolve));
        await page.reload();
        await waitForScreen(page, 'the kept title with the server gone', (s) => s.frames > 1 && s.creditBanner, 30_000);
        await page.press('Enter');
        await gameStarts(page, 'a game with the server gone');
        assert.equal(await page.visible('#not-kept'), false);
      }, kept);
    } finally {
      await kept.close();
    }
  });
});
