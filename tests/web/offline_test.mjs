// Keeping the browser edition: the manifest makes it installable, the service
// worker keeps it after one visit, so that it starts and plays with the
// server gone and the browser offline, and a new build served later replaces
// the kept one.
//
// Run by scripts/web-test, which builds the page and sets:
//   LCDRIVE_WEB_DIR    the page folder (lcdrive.html, its scripts, .js, .wasm, manifest, icons, worker)
//   LCDRIVE_CHROMIUM   the browser to drive
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serveDirectory } from '../../web/serve.mjs';
import { waitForScreen } from './lcd_screen.mjs';
import { readPageFacts } from './page_facts.mjs';

const webDirectory = process.env.LCDRIVE_WEB_DIR;
const chromiumPath = process.env.LCDRIVE_CHROMIUM ?? 'chromium';
const workerWriter = fileURLToPath(new URL('../../cmake/write_service_worker.cmake', import.meta.url));
const workerTemplate = fileURLToPath(new URL('../../web/service-worker.js', import.meta.url));

// What the page folder holds: what the worker keeps, and the worker.
const { kept: keptFiles, worker: workerFile } = readPageFacts(webDirectory);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The splash, then the title, then Enter starts a game.
async function playsAGame(page) {
  await waitForScreen(page, 'splash', (s) => s.frames >= 1 && s.score === '88888', 20_000);
  await waitForScreen(page, 'title', (s) => s.pushStart && s.creditBanner && s.tickPeriodMs === 150, 5_000);
  await page.keyboard.press('Enter');
  const game = await waitForScreen(page, 'a new game', (s) => s.spareCars === 3 && !s.creditBanner, 3_000);
  assert.equal(game.score, '00000');
  await waitForScreen(page, 'the game ticking', (s) => s.tickPeriodMs === 40 && s.ticks > game.ticks + 10, 3_000);
}

// The build the worker names, from the worker the page folder holds.
function buildOf(folder) {
  return readFileSync(join(folder, workerFile), 'utf8').match(/const build = '([0-9a-f]{16})'/)[1];
}

async function pageState(page) {
  return page.evaluate(async () => ({
    caches: await caches.keys(),
    controlled: navigator.serviceWorker.controller !== null,
    build: document.querySelector('meta[name="lcdrive-test-build"]')?.content ?? 'first',
  }));
}

test('the page installs, plays offline, and takes a new build', { timeout: 180_000 }, async (t) => {
  assert.ok(webDirectory, 'LCDRIVE_WEB_DIR names the page folder');
  // The server's brotli and gzip copies of every text file the page has.
  const packed = [...keptFiles, workerFile].filter((file) => /\.(html|js|wasm|webmanifest)$/.test(file))
    .flatMap((file) => [`${file}.br`, `${file}.gz`]);
  assert.deepEqual(readdirSync(webDirectory).sort(), [...keptFiles, workerFile, ...packed].sort(),
    'the page folder holds the page\'s files, the brotli and gzip copies for the server, and nothing else');
  const work = mkdtempSync(join(tmpdir(), 'lcdrive-offline-'));
  const folder = join(work, 'page');
  cpSync(webDirectory, folder, { recursive: true });
  let server = await serveDirectory(folder);
  const port = server.address().port;
  const address = `http://127.0.0.1:${port}/lcdrive.html`;
  // A profile of its own: installing is not offered in a private window.
  const context = await chromium.launchPersistentContext(join(work, 'profile'), {
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1000, height: 800 },
  });
  const problems = [];
  try {
    const page = context.pages()[0] ?? await context.newPage();
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(`console error: ${message.text()} (${message.location().url})`);
    });
    // The page, the script and the module come packed, in the build's
    // brotli copies where the browser takes brotli, else in its gzip ones.
    const encodings = new Map();
    page.on('response', async (response) => {
      const file = new URL(response.url()).pathname.slice(1);
      if (['lcdrive.html', 'lcdrive.js', 'lcdrive.wasm'].includes(file) && !encodings.has(file)) {
        const taken = await response.request().allHeaders();
        const expected = /\bbr\b/.test(taken['accept-encoding'] ?? '') ? 'br' : 'gzip';
        encodings.set(file, [(await response.allHeaders())['content-encoding'], expected]);
      }
    });
    await page.goto(address);
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual([...encodings.keys()].sort(), ['lcdrive.html', 'lcdrive.js', 'lcdrive.wasm']);
    for (const [file, [sent, expected]] of encodings) assert.equal(sent, expected, file);

    await t.test('the manifest names the game, its icons, a dark colour, full screen and landscape', async () => {
      const session = await context.newCDPSession(page);
      const manifest = await session.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.equal(manifest.url, `http://127.0.0.1:${port}/lcdrive.webmanifest`);
      const data = JSON.parse(manifest.data);
      assert.equal(data.name, 'lcdrive');
      assert.ok(['fullscreen', 'standalone'].includes(data.display));
      assert.equal(data.orientation, 'landscape');
      const [r, g, b] = data.theme_color.match(/[0-9a-f]{2}/gi).map((hex) => parseInt(hex, 16));
      assert.ok(r + g + b < 3 * 64, `a dark theme colour, not ${data.theme_color}`);
      for (const size of [192, 512]) {
        const icon = data.icons.find((entry) => entry.sizes === `${size}x${size}`);
        assert.ok(icon, `an icon of ${size} x ${size}`);
        const png = readFileSync(join(folder, icon.src));
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `${icon.src} is ${size} x ${size}`);
      }
      // Chromium's own judgement, once the worker is running.
      await page.evaluate(() => navigator.serviceWorker.ready);
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
    });

    await t.test('after one visit the page is kept under the name of its build', async () => {
      await page.evaluate(() => navigator.serviceWorker.ready);
      const state = await pageState(page);
      assert.deepEqual(state.caches, [`lcdrive-${buildOf(folder)}`]);
    });

    await t.test('with the server gone and the browser offline, the page starts and a game plays', async () => {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      await context.setOffline(true);
      await page.reload();
      assert.equal((await pageState(page)).controlled, true);
      await playsAGame(page);
      await context.setOffline(false);
    });

    await t.test('a new build served later takes the kept one\'s place', async () => {
      const firstBuild = buildOf(folder);
      const pagePath = join(folder, 'lcdrive.html');
      writeFileSync(pagePath, readFileSync(pagePath, 'utf8')
        .replace('<head>', '<head>\n<meta name="lcdrive-test-build" content="second">'));
      execFileSync('cmake', [`-DPAGE_DIR=${folder}`, `-DTEMPLATE=${workerTemplate}`,
        `-DPAGE_FILES=${keptFiles.join(',')}`, '-P', workerWriter]);
      const secondBuild = buildOf(folder);
      assert.notEqual(secondBuild, firstBuild, 'a changed page is a new build');
      server = await serveDirectory(folder, port);
      await page.reload();
      // The kept build starts, finds the new one, and the page reloads into it.
      const deadline = Date.now() + 20_000;
      let state;
      while (Date.now() < deadline) {
        state = await pageState(page).catch(() => null);
        if (state?.build === 'second' && state.caches.length === 1) break;
        await sleep(100);
      }
      assert.deepEqual(state, { caches: [`lcdrive-${secondBuild}`], controlled: true, build: 'second' });
      await playsAGame(page);

      // And it is the new build that is kept.
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      server = null;
      await context.setOffline(true);
      await page.reload();
      assert.equal((await pageState(page)).build, 'second');
      await playsAGame(page);
    });

    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    if (server) await new Promise((resolve) => server.close(resolve));
    rmSync(work, { recursive: true, force: true });
  }
});
