// A game played in the page is kept in its storage as a replay, and the
// desktop program plays it the same, frame for frame: the browser's build
// draws the same random sequence from the same seed as the desktop's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { engineName, launchEngine, serveGameWith } from './browser.mjs';
import { waitForScreen } from './lcd_screen.mjs';

// The desktop build that scripts/web-test makes beside the page.
const desktopProgram = process.env.LCDRIVE_DESKTOP_PROGRAM ?? 'build/desktop/lcdrive';

test(`a game kept by the page plays the same on the desktop, on ${engineName}`, { timeout: 240_000 }, async () => {
  const served = await serveGameWith();
  const engine = await launchEngine();
  const folder = mkdtempSync(path.join(tmpdir(), 'lcdrive-web-replay-'));
  try {
    const page = await engine.newPage({ width: 1000, height: 800 });
    await page.goto(served.address);
    await page.waitFor('the title', () => window.Module.lcdriveFrames > 1 && window.Module.lcdriveTickPeriodMs === 150,
      null, 30_000);
    await page.press('Enter');
    await page.waitFor('a game', () => window.Module.lcdriveTickPeriodMs === 40, null, 10_000);
    await page.press('ArrowLeft');
    await waitForScreen(page, 'a few seconds of the game', (screen) => screen.frames > 150 || screen.gameOver, 60_000);
    await page.press('ArrowLeft');
    await page.press('Escape');
    await page.waitFor('the last game kept', () => window.localStorage.getItem('lcdrive.last-game') !== null, null,
      10_000);
    const replay = await page.evaluate(() => window.localStorage.getItem('lcdrive.last-game'));
    assert.match(replay, /^lcdrive replay 1\nprogram [0-9.]+\nseed \d+\n(e [^\n]+\n)+score \d+\n/);
    assert.match(replay, /\nb15\n|\sb15 |\sb15\n/, 'the Escape that ended it is in the events');
    const file = path.join(folder, 'from-the-page.lcdreplay');
    writeFileSync(file, replay);
    const line = execFileSync(desktopProgram, ['--replay', file, '--check'], { encoding: 'utf8' });
    assert.match(line, /: plays as recorded\n$/);
    assert.deepEqual(await page.problems(), []);
  } finally {
    await engine.close();
    await served.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
