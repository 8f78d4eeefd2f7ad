// Keeping the page where it cannot be kept whole: a storage quota too small
// for it, a new build that does not fit beside the kept one, and a rebuild
// while the service worker installs. Nothing half-filled may stay behind, a
// build kept before stays whole, and where nothing is kept the help line
// says so, once.
//
// Run by scripts/web-test, which builds the page and sets LCDRIVE_WEB_DIR
// (the page folder) and LCDRIVE_CHROMIUM.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serveDirectory } from '../../web/serve.mjs';
import { launchChromium, onlyOn, sleep, watchForProblems, webDirectory } from './browser.mjs';
import { waitForScreen } from './lcd_screen.mjs';
import { readPageFacts } from './page_facts.mjs';

const workerWriter = fileURLToPath(new URL('../../cmake/write_service_worker.cmake', import.meta.url));
const workerTemplate = fileURLToPath(new URL('../../web/service-worker.js', import.meta.url));
const chromiumOnly = onlyOn('chromium', "the storage quota is set through Chromium's DevTools protocol");
const { kept: keptFiles, worker: workerFile } = readPageFacts(webDirectory);
const notKeptText = 'this browser did not keep the game for offline play';

function buildOf(folder) {
  return readFileSync(join(folder, workerFile), 'utf8').match(/const build = '([0-9a-f]{16})'/)[1];
}

function writeWorker(folder) {
  execFileSync('cmake', [`-DPAGE_DIR=${folder}`, `-DTEMPLATE=${workerTemplate}`,
    `-DPAGE_FILES=${keptFiles.join(',')}`, '-P', workerWriter]);
  return buildOf(folder);
}

// Each kept file's SHA-256 as the folder holds it now.
function digestsOf(folder) {
  return Object.fromEntries(keptFiles.map((file) =>
    [file, createHash('sha256').update(readFileSync(join(folder, file))).digest('hex')]));
}

// What the browser keeps: each cache, with each of its files' SHA-256.
function keptCaches(page) {
  return page.evaluate(async () => {
    const hex = (bytes) => [...new Uint8Array(bytes)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
    const kept = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      kept[name] = {};
      for (const request of await cache.keys()) {
        const body = await (await cache.match(request)).arrayBuffer();
        kept[name][new URL(request.url).pathname.slice(1)] = hex(await crypto.subtle.digest('SHA-256', body));
      }
    }
    return kept;
  });
}

// The help line's word that nothing was kept: how many say it, and shown.
function notKeptShown(page) {
  return page.evaluate((text) => {
    const saying = [...document.querySelectorAll('#help span')].filter((span) => span.textContent === text);
    return { count: saying.length, shown: saying.filter((span) => !span.hidden).length };
  }, notKeptText);
}

async function waitForNotKept(page) {
  const deadline = Date.now() + 20_000;
  let said;
  while (Date.now() < deadline) {
    said = await notKeptShown(page);
    if (said.shown > 0) return said;
    await sleep(100);
  }
  assert.fail(`the help line never said "${notKeptText}" (${JSON.stringify(said)})`);
}

// A browser with a page of its own on a copy of the page folder; the quota,
// where given, is set before the first visit.
async function withPage(use) {
  assert.ok(webDirectory, 'LCDRIVE_WEB_DIR names the page folder');
  const work = mkdtempSync(join(tmpdir(), 'lcdrive-kept-'));
  const folder = join(work, 'page');
  cpSync(webDirectory, folder, { recursive: true });
  const server = await serveDirectory(folder);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    const problems = watchForProblems(page);
    const session = await context.newCDPSession(page);
    const setQuota = (quotaSize) => session.send('Storage.overrideQuotaForOrigin', { origin, quotaSize });
    await use({ page, context, folder, address: `${origin}/lcdrive.html`, setQuota });
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    rmSync(work, { recursive: true, force: true });
  }
}

const playsOnline = (page) =>
  waitForScreen(page, 'the title', (s) => s.pushStart && s.creditBanner && s.tickPeriodMs === 150, 20_000);

test('with too little room the page keeps nothing, says so once, and plays online', { timeout: 120_000, ...chromiumOnly },
  async () => {
    await withPage(async ({ page, address, setQuota }) => {
      await setQuota(64 * 1024);
      await page.goto(address);
      assert.deepEqual(await waitForNotKept(page), { count: 1, shown: 1 });
      await playsOnline(page);
      assert.deepEqual(await keptCaches(page), {}, 'no half-filled cache');
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
      assert.deepEqual(await notKeptShown(page), { count: 1, shown: 1 });
    });
  });

test('a new build that does not fit leaves no cache of its own, and the kept build stays whole',
  { timeout: 120_000, ...chromiumOnly }, async () => {
    await withPage(async ({ page, context, folder, address, setQuota }) => {
      const firstBuild = buildOf(folder);
      const firstDigests = digestsOf(folder);
      await page.goto(address);
      await page.evaluate(() => navigator.serviceWorker.ready);
      assert.deepEqual(await keptCaches(page), { [`lcdrive-${firstBuild}`]: firstDigests });

      // Room for a little more, not for a second build.
      const { usage } = await page.evaluate(() => navigator.storage.estimate());
      await setQuota(usage + 32 * 1024);
      const pagePath = join(folder, 'lcdrive.html');
      writeFileSync(pagePath, readFileSync(pagePath, 'utf8')
        .replace('<head>', '<head>\n<meta name="lcdrive-test-build" content="second">'));
      assert.notEqual(writeWorker(folder), firstBuild);
      const ended = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const installed = new Promise((resolve) => registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          worker.addEventListener('statechange', () => {
            if (worker.state === 'redundant' || worker.state === 'installed') resolve(worker.state);
          });
        }));
        await registration.update();
        return Promise.race([installed, new Promise((resolve) => setTimeout(() => resolve('no end'), 20_000))]);
      });
      assert.equal(ended, 'redundant', 'the new build does not fit');
      assert.deepEqual(await keptCaches(page), { [`lcdrive-${firstBuild}`]: firstDigests });
      assert.deepEqual(await notKeptShown(page), { count: 1, shown: 0 }, 'the first build is kept');

      // And the first build still plays offline.
      await context.setOffline(true);
      await page.reload();
      await playsOnline(page);
      assert.equal(await page.evaluate(() => document.querySelector('meta[name="lcdrive-test-build"]')), null);
    });
  });

test('a rebuild while the worker installs keeps no mix of two builds', { timeout: 120_000, ...chromiumOnly }, async () => {
  await withPage(async ({ page, folder, address }) => {
    // The worker names one build; the server has meanwhile a new script.
    writeWorker(folder);
    appendFileSync(join(folder, 'lcdrive.js'), '\n// rebuilt\n');
    await page.goto(address);
    assert.deepEqual(await waitForNotKept(page), { count: 1, shown: 1 });
    assert.deepEqual(await keptCaches(page), {}, 'nothing of the mix kept');
    await playsOnline(page);
  });
});
