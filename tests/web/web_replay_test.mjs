// A game played in the page is kept in its storage as a replay, and the
// desktop program plays it the same, frame for frame: the browser's build
// draws the same random sequence from the same seed as the desktop's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { gameAddress, launchChromium, serveGame, watchForProblems } from './browser.mjs';
import { waitForScreen } from './lcd_screen.mjs';

// The desktop build that scripts/web-test makes beside the page.
const desktopProgram = process.env.LCDRIVE_DESKTOP_PROGRAM ?? 'build/desktop/lcdrive';

test('a game kept by the page plays the same on the desktop', { timeout: 240_000 }, async () => {
  const server = await serveGame();
  const browser = await launchChromium();
  const folder = mkdtempSync(path.join(tmpdir(), 'lcdrive-web-replay-'));
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    const problems = watchForProblems(page);
    await page.goto(gameAddress(server));
    await page.waitForFunction(() => window.Module.lcdriveFrames > 1 && window.Module.lcdriveTickPeriodMs === 150,
      null, { timeout: 30_000 });
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.Module.lcdriveTickPeriodMs === 40, null, { timeout: 10_000 });
    await page.keyboard.press('ArrowLeft');
    await waitForScreen(page, 'a few seconds of the game', (screen) => screen.frames > 150 || screen.gameOver, 60_000);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.localStorage.getItem('lcdrive.last-game') !== null, null,
      { timeout: 10_000 });
    const replay = await page.evaluate(() => window.localStorage.getItem('lcdrive.last-game'));
    assert.match(replay, /^lcdrive replay 1\nprogram [0-9.]+\nseed \d+\n(e [^\n]+\n)+score \d+\n/);
    assert.match(replay, /\nb15\n|\sb15 |\sb15\n/, 'the Escape that ended it is in the events');
    const file = path.join(folder, 'from-the-page.lcdreplay');
    writeFileSync(file, replay);
    const line = execFileSync(desktopProgram, ['--replay', file, '--check'], { encoding: 'utf8' });
    assert.match(line, /: plays as recorded\n$/);
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    server.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
