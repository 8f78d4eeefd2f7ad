// Replays in the page: a replay file recorded by the desktop program, opened
// with the file picker, plays in the page frame for frame as the desktop's
// --replay FILE --check plays it, at the game's pace, and changes nothing
// kept; the best game kept is watched from the help and downloaded as the
// text kept; a damaged, oversized or dropped file that is no replay is said
// on the page, and nothing else changes.
//
// Run by scripts/web-test, which builds the page and the desktop program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { gameAddress, launchChromium, onlyOn, serveGame, watchForProblems } from './browser.mjs';

const desktopProgram = process.env.LCDRIVE_DESKTOP_PROGRAM ?? 'build/desktop/lcdrive';
const replays = fileURLToPath(new URL('../replays/', import.meta.url));
const shortGame = path.join(replays, 'abandoned_with_escape.lcdreplay');  // 140 ticks, ended with Escape
const crashGame = path.join(replays, 'crash_in_the_first_seconds.lcdreplay');  // 611 ticks, scores

// What the desktop's --replay FILE --check says of a file: its score, ticks
// and frame digest.
function desktopCheck(file) {
  const line = execFileSync(desktopProgram, ['--replay', file, '--check'], { encoding: 'utf8' });
  const [, score, ticks, digest] = line.match(/: score (\d+), (\d+) ticks, frames ([0-9a-f]{16}): plays as recorded\n$/);
  return { score: Number(score), ticks: Number(ticks), digest };
}

// What the desktop's reader says of a file that is no replay, without its
// "lcdrive: PATH: ".
function desktopRefusal(file) {
  const run = spawnSync(desktopProgram, ['--replay', file, '--check'], { encoding: 'utf8' });
  assert.equal(run.status, 2, `the desktop refuses ${file}`);
  return run.stderr.trim().slice(`lcdrive: ${file}: `.length);
}

const onTitle = (page) =>
  page.waitForFunction(() => window.Module.lcdriveFrames > 1 && window.Module.lcdriveTickPeriodMs === 150, null,
    { timeout: 30_000 });

const keptItems = (page) => page.evaluate(() => Object.fromEntries(
  Object.keys(window.localStorage).filter((key) => key.startsWith('lcdrive.') && key !== 'lcdrive.sound')
    .map((key) => [key, window.localStorage.getItem(key)])));

// Watches what the page began to watch through to its end: the game's pace
// (the 40 ms timer) while the page says what it watches, then the title.
async function watchedToTheEnd(page, what) {
  await page.waitForFunction((what) => window.Module.lcdriveTickPeriodMs === 40 &&
    document.getElementById('watching-line').textContent.includes(what), what, { timeout: 10_000 })
    .catch(() => assert.fail(`the page never said it was watching ${what} at the game's pace`));
  await page.waitForFunction(() => window.Module.lcdriveTickPeriodMs === 150 &&
    document.getElementById('watching-line').hidden, null, { timeout: 60_000 })
    .catch(() => assert.fail(`the watching of ${what} never ended on the title`));
  return page.evaluate(() => window.Module.lcdriveWatched);
}

async function dropFile(page, name, text) {
  await page.evaluate(([name, text]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], name));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [name, text]);
}

const replayNote = (page) => page.textContent('#replay-note');

// Through Playwright's Chromium: the file picker and the download are its
// driver's (setInputFiles, the download event).
const chromiumOnly = onlyOn('chromium', "the file picker and the download are driven through Playwright's Chromium");

test('replays in the page', { timeout: 240_000, ...chromiumOnly }, async (t) => {
  const server = await serveGame();
  const browser = await launchChromium();
  const folder = mkdtempSync(path.join(tmpdir(), 'lcdrive-replay-page-'));
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 }, acceptDownloads: true });
    const problems = watchForProblems(page);
    await page.goto(gameAddress(server));
    await onTitle(page);

    await t.test('a desktop replay opened with the file picker plays as --check plays it, keeping nothing',
      async () => {
        const before = await keptItems(page);
        await page.setInputFiles('#replay-file', shortGame);
        assert.deepEqual(await watchedToTheEnd(page, 'abandoned_with_escape.lcdreplay'), desktopCheck(shortGame));
        assert.deepEqual(await keptItems(page), before, 'watching changed what the page keeps');
      });

    await t.test('a file that is no replay is said on the page, and nothing else changes', async () => {
      const damaged = path.join(folder, 'damaged.lcdreplay');
      writeFileSync(damaged, readFileSync(shortGame, 'utf8').replace(/^seed (\d+)/m, 'seed x$1'));
      const cases = [
        { name: 'damaged.lcdreplay', text: readFileSync(damaged, 'utf8'), says: desktopRefusal(damaged) },
        { name: 'cut-short.lcdreplay', text: readFileSync(shortGame, 'utf8').slice(0, 100),
          says: (() => {
            const cut = path.join(folder, 'cut-short.lcdreplay');
            writeFileSync(cut, readFileSync(shortGame, 'utf8').slice(0, 100));
            return desktopRefusal(cut);
          })() },
        { name: 'huge.lcdreplay', text: 'x'.repeat((1 << 20) + 1), says: 'larger than a replay can be (1048576 bytes at most)' },
      ];
      for (const { name, text, says } of cases) {
        const before = await keptItems(page);
        const framesBefore = await page.evaluate(() => window.Module.lcdriveFrames);
        await dropFile(page, name, text);
        await page.waitForFunction((line) => document.getElementById('replay-note').textContent === line,
          `${name}: ${says}`, { timeout: 5_000 })
          .catch(async () => assert.fail(`${name} was never refused with its line; the page says "${await replayNote(page)}"`));
        // The title goes on: its frames keep coming at its own pace, and nothing is kept.
        await page.waitForFunction((n) => window.Module.lcdriveFrames > n + 3, framesBefore, { timeout: 5_000 });
        assert.equal(await page.evaluate(() => window.Module.lcdriveTickPeriodMs), 150, `${name} started something`);
        assert.equal(await page.isVisible('#watching-line'), false, `${name} is said to be watched`);
        assert.deepEqual(await keptItems(page), before, `${name} changed what the page keeps`);
      }
    });

    await t.test('a good file dropped on the page is watched', async () => {
      await dropFile(page, 'dropped.lcdreplay', readFileSync(shortGame, 'utf8'));
      assert.deepEqual(await watchedToTheEnd(page, 'dropped.lcdreplay'), desktopCheck(shortGame));
      assert.equal(await replayNote(page), '', 'the last refusal is still said');
    });

    await t.test('the best game kept is watched from the help and downloaded as kept', async () => {
      await page.click('#replays summary');
      await page.click('#download-best');
      await page.waitForFunction(() => document.getElementById('replay-note').textContent === 'no best game is kept yet',
        null, { timeout: 5_000 });
      const kept = { best: readFileSync(crashGame, 'utf8'), last: readFileSync(shortGame, 'utf8') };
      await page.evaluate((kept) => {
        window.localStorage.setItem('lcdrive.best-game', kept.best);
        window.localStorage.setItem('lcdrive.last-game', kept.last);
      }, kept);
      for (const which of ['best', 'last']) {
        const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#download-${which}`)]);
        assert.equal(download.suggestedFilename(), `lcdrive-${which}-game.lcdreplay`);
        const file = path.join(folder, `downloaded-${which}.lcdreplay`);
        await download.saveAs(file);
        assert.equal(readFileSync(file, 'utf8'), kept[which], `the ${which} game downloaded is not the text kept`);
      }
      const before = await keptItems(page);
      await page.click('#watch-best');
      assert.deepEqual(await watchedToTheEnd(page, 'the best game'), desktopCheck(crashGame));
      assert.deepEqual(await keptItems(page), before, 'watching changed what the page keeps');
    });

    await t.test('W on the title watches the best game too', async () => {
      await page.keyboard.press('w');
      assert.deepEqual(await watchedToTheEnd(page, 'the best game'), desktopCheck(crashGame));
    });
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    server.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
