// Starting the browsers that the page's tests drive, and the page server they
// load the built game from.
//
// Three engines, each through its own driver, behind one small page API
// (openPage below): Chromium through Playwright, Firefox through Puppeteer
// over WebDriver BiDi, and WebKitGTK (Safari's engine) through its
// WebKitWebDriver over plain W3C WebDriver. Firefox and WebKit run with a
// window in an Xvfb of their own: headless Firefox reports no pointer at all,
// and WebKit's MiniBrowser has no headless mode.
//
// LCDRIVE_ENGINE picks the engine (chromium unless set); LCDRIVE_CHROMIUM,
// LCDRIVE_FIREFOX and LCDRIVE_WEBKIT_DRIVER name the programs.
import { spawn } from 'node:child_process';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serveDirectory } from '../../web/serve.mjs';
import { readPageFacts } from './page_facts.mjs';

export const webDirectory = process.env.LCDRIVE_WEB_DIR;
export const chromiumPath = process.env.LCDRIVE_CHROMIUM ?? 'chromium';
export const firefoxPath = process.env.LCDRIVE_FIREFOX ?? '/usr/bin/firefox-esr';
export const webKitDriverPath = process.env.LCDRIVE_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
export const engineName = process.env.LCDRIVE_ENGINE ?? 'chromium';

// The options of a test that needs what only one engine's driver gives: on
// the others it is skipped, with the reason.
export const onlyOn = (engine, need) => (engineName === engine ? {} : { skip: `${engineName}: ${need}` });

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const chromiumArgs = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    // Chromium's sandbox cannot run as root.
    chromiumSandbox: process.getuid?.() !== 0,
    args: chromiumArgs,
  });
}

// A Chromium that keeps a profile in folder: a private window is never
// offered installing or a service worker's cache across launches.
export function launchChromiumKeeping(folder, contextOptions) {
  return chromium.launchPersistentContext(folder, {
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: chromiumArgs,
    ...contextOptions,
  });
}

export function serveGame() {
  if (!webDirectory) throw new Error('LCDRIVE_WEB_DIR names the built page');
  return serveDirectory(webDirectory);
}

export const gameAddress = (server) => `http://127.0.0.1:${server.address().port}/lcdrive.html`;

// Collects the page's errors, which every test expects to stay empty.
export function watchForProblems(page) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()} (${message.location().url})`);
  });
  return problems;
}

// A pad in the browser's standard layout, as navigator.getGamepads gives it
// once the player has pressed one of its buttons, and the browser's word that
// it is connected. Its buttons and axes are window.lcdriveTestPad's; the
// page's readings of it are counted in window.lcdriveTestPadReads.
export const connectTestPad = (page) => page.evaluate(() => {
  const pad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.lcdriveTestPad = pad;
  window.lcdriveTestPadReads = 0;
  navigator.getGamepads = () => {
    window.lcdriveTestPadReads += 1;
    return [pad];
  };
  window.dispatchEvent(new Event('gamepadconnected'));
});

// A script for serveGameWith: counts the page's live 'gamepadconnected' and
// 'gamepaddisconnected' listeners on window, and logs each one added or
// removed (window.lcdriveTestPadListening: live, and log of { at, type,
// added, from }, at in ms of the page's clock, from the script file that
// added it, from its stack).
export function watchPadListeners() {
  const watched = ['gamepadconnected', 'gamepaddisconnected'];
  const listening = { live: 0, log: [] };
  window.lcdriveTestPadListening = listening;
  const keys = new Map();  // type -> Set of listeners live
  for (const type of watched) keys.set(type, new Set());
  const scriptOf = () => {
    const files = (new Error().stack ?? '').match(/[\w.-]+\.js(?=:\d)/g) ?? [];
    return files[0] ?? 'unknown';
  };
  const add = EventTarget.prototype.addEventListener, remove = EventTarget.prototype.removeEventListener;
  window.addEventListener = function (type, listener, options) {
    const live = keys.get(type);
    if (live && listener && !live.has(listener)) {
      live.add(listener);
      listening.live += 1;
      listening.log.push({ at: performance.now(), type, added: true, from: scriptOf() });
    }
    return add.call(this, type, listener, options);
  };
  window.removeEventListener = function (type, listener, options) {
    const live = keys.get(type);
    if (live && live.delete(listener)) {
      listening.live -= 1;
      listening.log.push({ at: performance.now(), type, added: false, from: scriptOf() });
    }
    return remove.call(this, type, listener, options);
  };
}

// Waits until the page has a gamepad listener (watchPadListeners counts
// them), where a test pad's press is heard.
export const padListenerLive = (page, ms = 2_000) =>
  page.waitFor('a gamepad listener on the page', () => window.lcdriveTestPadListening.live > 0, null, ms);

// Changes the test pad (a script run in the page) and waits until the game
// has read it twice since, so that it has seen the change.
export async function setTestPad(page, change) {
  const reads = await page.evaluate(`(${change})(window.lcdriveTestPad), window.lcdriveTestPadReads`);
  await page.waitFor('the pad read after a change', (reads) => window.lcdriveTestPadReads >= reads + 2, reads, 2_000);
}

// A button of the test pad pressed, seen, and let go.
export async function pressTestPadButton(page, button) {
  await setTestPad(page, `(pad) => { pad.buttons[${button}].pressed = true; }`);
  await setTestPad(page, `(pad) => { pad.buttons[${button}].pressed = false; }`);
}

// ---------------------------------------------------------------------------
// The page served for the engine tests: a copy of the built page with a
// script of the test's own at the end of its head (run before any of the page's),
// and the service worker written again for the changed page, as the build
// writes it. The script also records the page's errors, for the engine whose
// driver hears no console (WebKit's WebDriver), and the lines it prints
// (window.lcdriveTestLines).

const workerWriter = fileURLToPath(new URL('../../cmake/write_service_worker.cmake', import.meta.url));
const workerTemplate = fileURLToPath(new URL('../../web/service-worker.js', import.meta.url));

function recordProblemsInPage() {
  window.lcdriveTestProblems = [];
  // And every line the page prints, for the tests that read what it says.
  window.lcdriveTestLines = [];
  for (const kind of ['log', 'warn'])
    console[kind] = ((print) => (...parts) => {
      window.lcdriveTestLines.push(parts.map(String).join(' '));
      print(...parts);
    })(console[kind].bind(console));
  const error = console.error.bind(console);
  console.error = (...parts) => {
    window.lcdriveTestProblems.push(`console error: ${parts.map(String).join(' ')}`);
    error(...parts);
  };
  window.addEventListener('error', (event) => {
    const where = event.target && event.target !== window ? ` (${event.target.src || event.target.href})` : '';
    window.lcdriveTestProblems.push(`page error: ${event.message ?? 'a file failed to load'}${where}`);
  }, true);
  window.addEventListener('unhandledrejection', (event) =>
    window.lcdriveTestProblems.push(`page error: ${event.reason?.message ?? event.reason}`));
}

// Serves the built page with the functions beforePage run first on every
// load, each on its own (as text: they see only the page's own names). Returns the server, its address and a close() that removes
// the copy.
export async function serveGameWith(...beforePage) {
  if (!webDirectory) throw new Error('LCDRIVE_WEB_DIR names the built page');
  const work = mkdtempSync(join(tmpdir(), 'lcdrive-engine-'));
  const folder = join(work, 'page');
  cpSync(webDirectory, folder, { recursive: true });
  const page = join(folder, 'lcdrive.html');
  const scripts = [recordProblemsInPage, ...beforePage].map((f) => `(${f})();`).join('\n');
  const html = readFileSync(page, 'utf8');
  // At the head's end: after its meta lines, before any of the page's scripts.
  if (!html.includes('</head>')) throw new Error('the built page has no </head> to put the test\'s script before');
  writeFileSync(page, html.replace('</head>', `<script>\n${scripts}\n</script>\n</head>`));
  // The packed copies of the page stand for the page as built: gone.
  for (const packed of ['.br', '.gz']) rmSync(page + packed, { force: true });
  execFileSync('cmake', [`-DPAGE_DIR=${folder}`, `-DTEMPLATE=${workerTemplate}`,
    `-DPAGE_FILES=${readPageFacts(folder).kept.join(',')}`, '-P', workerWriter]);
  const server = await serveDirectory(folder);
  return {
    server,
    folder,
    address: gameAddress(server),
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      rmSync(work, { recursive: true, force: true });
    },
  };
}

// ---------------------------------------------------------------------------
// An X display of the tests' own, started once, for the engines that need a
// window.

let xDisplay = null;
async function display() {
  if (xDisplay) return xDisplay;
  xDisplay = new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '3200x2600x24', '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let said = '', errors = '';
    const giveUp = setTimeout(() => reject(new Error(`Xvfb gave no display number within 10 s: ${errors}`)), 10_000);
    xvfb.stderr.on('data', (chunk) => { errors += chunk; });
    xvfb.on('error', (error) => { clearTimeout(giveUp); reject(new Error(`Xvfb did not start: ${error.message}`)); });
    xvfb.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (!said.includes('\n')) return;
      clearTimeout(giveUp);
      xvfb.unref();
      xvfb.stdio[3].destroy();
      xvfb.stderr.destroy();
      process.on('exit', () => xvfb.kill());
      resolve({ name: `:${said.trim()}`, process: xvfb });
    });
  });
  return xDisplay;
}

// A sound server of the tests' own, with one sink that plays into nothing:
// Firefox keeps its sound context suspended for ever on a machine with no
// sound device, and a player's machine has one.
let soundServer = null;
async function sound() {
  if (soundServer) return soundServer;
  soundServer = (async () => {
    const folder = mkdtempSync(join(tmpdir(), 'lcdrive-sound-'));
    const socket = join(folder, 'native');
    const pulse = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
      '-L', 'module-null-sink sink_name=lcdrive_test',
      '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
    { stdio: 'ignore', env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, DISPLAY: '' } });
    const failed = new Promise((resolve, reject) => pulse.on('error', (error) =>
      reject(new Error(`pulseaudio did not start: ${error.message} (scripts/setup web installs it)`))));
    pulse.unref();
    process.on('exit', () => {
      pulse.kill();
      rmSync(folder, { recursive: true, force: true });
    });
    const deadline = Date.now() + 10_000;
    while (!existsSync(socket)) {
      if (Date.now() > deadline) throw new Error(`pulseaudio opened no socket ${socket} within 10 s`);
      await Promise.race([sleep(50), failed]);
    }
    return `unix:${socket}`;
  })();
  return soundServer;
}

const freePort = () => new Promise((resolve, reject) => {
  const probe = createServer();
  probe.on('error', reject);
  probe.listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

// ---------------------------------------------------------------------------
// One page in one engine. Every engine's page has the same calls:
//   goto(address), reload(), title()
//   evaluate(fn, arg)               fn runs in the page (it may be async)
//   waitFor(what, fn, arg, ms)      until fn(arg) in the page is true; fails naming what
//   press(key), keyDown(key), keyUp(key)   keys by their KeyboardEvent.key names
//   click(x, y), tap(x, y)          a mouse click, a touch, at CSS pixels of the viewport
//   screenshot()                    a PNG of the viewport, in device pixels
//   box(selector), visible(selector), clickOn(selector), waitForVisible(selector, shown, ms)
//   problems()                      the page's errors and console errors so far
//   close()
// The engine says what its driver can do: engine.can.ratio (any device-pixel
// ratio), engine.can.touch (a touch screen the page sees as one), each true
// or the reason why not.

// Options: width, height (the viewport, CSS pixels), ratio (device pixels a
// CSS pixel), touch (a phone's touch screen and no mouse). Where the engine's
// driver cannot give what they ask for, newPage throws a DriverCannot, whose
// message says why: the test that needs it is skipped on that engine.
export class DriverCannot extends Error {}

// A new page, or null with the test t skipped where the engine cannot give
// what options ask for.
export async function newPageOrSkip(t, engine, options) {
  try {
    return await engine.newPage(options);
  } catch (error) {
    if (!(error instanceof DriverCannot)) throw error;
    t.skip(`${engine.name}: ${error.message}`);
    return null;
  }
}
export async function launchEngine(name = engineName, { headless = false } = {}) {
  switch (name) {
    case 'chromium': return launchChromiumEngine();
    case 'firefox': return launchFirefoxEngine(headless);
    case 'webkit': return launchWebKitEngine();
    default: throw new Error(`no engine ${name}: chromium, firefox or webkit`);
  }
}

// Where a page waits for something, in its own polling: the three drivers
// wait alike.
async function pollUntil(evaluate, what, fn, arg, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let lastError = null;
  for (;;) {
    try {
      if (await evaluate(fn, arg)) return;
      lastError = null;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() >= deadline) break;
    await sleep(25);
  }
  throw new Error(`no ${what} within ${timeoutMs} ms${lastError ? `; the last try failed: ${lastError.message}` : ''}`);
}

// The calls that Playwright's page and Puppeteer's name and take alike.
function keyboardMouseAndTouch(page) {
  return {
    goto: (address) => page.goto(address).then(() => undefined),
    reload: () => page.reload().then(() => undefined),
    title: () => page.title(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    press: (key) => page.keyboard.press(key),
    keyDown: (key) => page.keyboard.down(key),
    keyUp: (key) => page.keyboard.up(key),
    click: (x, y) => page.mouse.click(x, y),
    tap: (x, y) => page.touchscreen.tap(x, y),
  };
}

function commonCalls(page) {
  page.waitFor = (what, fn, arg, timeoutMs = 5_000) => pollUntil(page.evaluate, what, fn, arg, timeoutMs);
  page.box ??= (selector) => page.evaluate((selector) => {
    const element = document.querySelector(selector);
    if (!element) return null;
    const r = element.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  }, selector);
  page.visible = (selector) => page.evaluate((selector) => {
    const element = document.querySelector(selector);
    if (!element || element.hidden || element.getClientRects().length === 0) return false;
    const style = getComputedStyle(element);
    return style.visibility !== 'hidden' && style.display !== 'none';
  }, selector);
  page.clickOn = async (selector) => {
    const box = await page.box(selector);
    if (!box) throw new Error(`no ${selector} to click`);
    await page.click(box.x + box.width / 2, box.y + box.height / 2);
  };
  page.waitForVisible = (selector, shown = true, timeoutMs = 5_000) =>
    page.waitFor(`${selector} ${shown ? 'shown' : 'hidden'}`, ([selector, shown]) => {
      const element = document.querySelector(selector);
      return (!!element && !element.hidden && element.getClientRects().length > 0) === shown;
    }, [selector, shown], timeoutMs);
  return page;
}

async function launchChromiumEngine() {
  const browser = await launchChromium();
  return {
    name: 'chromium',
    can: { ratio: true, touch: true },
    async newPage({ width = 1000, height = 800, ratio = 1, touch = false } = {}) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio,
        hasTouch: touch, isMobile: touch });
      const page = await context.newPage();
      const problems = watchForProblems(page);
      return commonCalls({
        can: { ratio: true, touch: true },
        ...keyboardMouseAndTouch(page),
        screenshot: () => page.screenshot(),
        problems: async () => [...problems],
        close: () => context.close(),
        // Playwright's own. With the box read by a script instead, Chromium
        // took the phone's next tap as coming while a scroll was in progress
        // and said so in the console; read through its protocol, it does not.
        box: (selector) => page.locator(selector).boundingBox(),
      });
    },
    close: () => browser.close(),
  };
}

async function launchFirefoxEngine(headless) {
  if (!existsSync(firefoxPath)) throw new Error(`Firefox is missing: no ${firefoxPath} (scripts/setup web installs it)`);
  const { default: puppeteer } = await import('puppeteer-core');
  const env = { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1', PULSE_SERVER: await sound() };
  if (!headless) env.DISPLAY = (await display()).name;
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath,
    headless,
    env,
    extraPrefsFirefox: {
      // No first-run pages, no updates, no telemetry: only the test's page.
      'browser.shell.checkDefaultBrowser': false,
      'datareporting.policy.dataSubmissionEnabled': false,
      'app.update.enabled': false,
    },
  });
  const can = { ratio: true, touch: 'Puppeteer cannot make Firefox report a touch screen (no touch emulation over WebDriver BiDi)' };
  return {
    name: headless ? 'firefox (headless)' : 'firefox',
    can,
    async newPage({ width = 1000, height = 800, ratio = 1, touch = false } = {}) {
      if (touch) throw new DriverCannot(can.touch);
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      const problems = [];
      page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
      });
      return commonCalls({
        can,
        ...keyboardMouseAndTouch(page),
        screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
        problems: async () => [...problems],
        close: () => context.close(),
      });
    },
    close: () => browser.close(),
  };
}

// WebDriver's own codes for the keys that are no character.
const webDriverKeys = {
  Enter: '\uE007', Escape: '\uE00C', Shift: '\uE008', Pause: '\uE00B', ' ': ' ',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  F1: '\uE031', Minus: '-', Equal: '=', KeyF: 'f',
};
const webDriverKey = (key) => {
  const code = webDriverKeys[key] ?? (key.length === 1 ? key : null);
  if (code === null) throw new Error(`no WebDriver code for the key ${key}`);
  return code;
};

// The MiniBrowser that WebKitGTK's WebDriver starts, under the multiarch
// library folder.
function miniBrowserPath() {
  for (const folder of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib'])
    for (const version of ['webkit2gtk-4.1', 'webkitgtk-6.0', 'webkit2gtk-4.0']) {
      const path = join(folder, version, 'MiniBrowser');
      if (existsSync(path)) return path;
    }
  return null;
}

// Plain W3C WebDriver over HTTP, as much of it as the tests use.
async function launchWebKitEngine() {
  if (!existsSync(webKitDriverPath))
    throw new Error(`WebKit is missing: no ${webKitDriverPath} (scripts/setup web installs webkit2gtk-driver)`);
  const binary = miniBrowserPath();
  if (!binary) throw new Error('WebKit is missing: no MiniBrowser of WebKitGTK (scripts/setup web installs webkit2gtk-driver)');
  const { name: displayName } = await display();
  // One driver for each device-pixel ratio: GTK's scale is set when the
  // browser starts, and WebKitGTK takes only whole ones.
  const drivers = new Map();
  async function driverFor(ratio) {
    if (drivers.has(ratio)) return drivers.get(ratio);
    const port = await freePort();
    const driver = spawn(webKitDriverPath, [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'ignore'],
      env: { ...process.env, DISPLAY: displayName, GDK_SCALE: String(ratio) },
    });
    const base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 10_000;
    for (;;) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        // not listening yet
      }
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not answer on port ${port} within 10 s`);
      await sleep(50);
    }
    process.on('exit', () => driver.kill());
    const entry = { base, driver };
    drivers.set(ratio, entry);
    return entry;
  }
  const can = {
    ratio: 'whole ratios only (GTK\'s scale)',
    touch: 'WebKitGTK\'s WebDriver has no touch screen to emulate',
  };
  return {
    name: 'webkit',
    can,
    async newPage({ width = 1000, height = 800, ratio = 1, touch = false } = {}) {
      if (touch) throw new DriverCannot(can.touch);
      if (!Number.isInteger(ratio)) throw new DriverCannot(`WebKitGTK takes whole device-pixel ratios only, not ${ratio}`);
      const { base } = await driverFor(ratio);
      const call = async (method, path, body) => {
        const answer = await fetch(`${base}${path}`, {
          method, headers: { 'content-type': 'application/json' },
          body: body === undefined ? undefined : JSON.stringify(body),
        });
        const { value } = await answer.json();
        if (!answer.ok || value?.error) throw new Error(`WebDriver ${method} ${path}: ${value?.error}: ${value?.message}`);
        return value;
      };
      const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary, args: ['--automation'] },
        timeouts: { script: 60_000, pageLoad: 60_000 },
      } } });
      const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
      const evaluate = async (fn, arg) => {
        const answer = await session('POST', '/execute/async', {
          script: `const done = arguments[arguments.length - 1];
            Promise.resolve().then(() => ${typeof fn === 'string' ? `(${fn})` : `(${fn}).call(null, arguments[0])`})
              .then((value) => done({ value: value === undefined ? null : value }),
                    (error) => done({ error: String(error && error.stack || error) }));`,
          args: [arg === undefined ? null : arg],
        });
        if (answer && answer.error !== undefined) throw new Error(`in the page: ${answer.error}`);
        return answer?.value;
      };
      // The window's outer size, grown until the viewport is as asked.
      const size = async () => evaluate(() => [window.innerWidth, window.innerHeight]);
      let outer = [width, height];
      let inner;
      for (let i = 0; i < 4; ++i) {
        await session('POST', '/window/rect', { x: 0, y: 0, width: outer[0], height: outer[1] });
        inner = await size();
        if (inner[0] === width && inner[1] === height) break;
        outer = [outer[0] + width - inner[0], outer[1] + height - inner[1]];
      }
      if (inner[0] !== width || inner[1] !== height) {
        await session('DELETE', '');
        throw new DriverCannot(`MiniBrowser's window gives no ${width}x${height} viewport (at best ${inner.join('x')})`);
      }
      const keys = (actions) => session('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions }] });
      const seenProblems = [];
      const collectProblems = async () => {
        try {
          const now = await evaluate(() => {
            const said = window.lcdriveTestProblems ?? [];
            window.lcdriveTestProblems = [];
            return said;
          });
          seenProblems.push(...(now ?? []));
        } catch {
          // between two pages
        }
      };
      return commonCalls({
        can,
        evaluate,
        goto: async (address) => { await collectProblems(); await session('POST', '/url', { url: address }); },
        reload: async () => { await collectProblems(); await session('POST', '/refresh', {}); },
        title: () => session('GET', '/title'),
        press: (key) => keys([{ type: 'keyDown', value: webDriverKey(key) }, { type: 'keyUp', value: webDriverKey(key) }]),
        keyDown: (key) => keys([{ type: 'keyDown', value: webDriverKey(key) }]),
        keyUp: (key) => keys([{ type: 'keyUp', value: webDriverKey(key) }]),
        click: (x, y) => session('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse',
          parameters: { pointerType: 'mouse' }, actions: [
            { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
            { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] }),
        tap: () => { throw new Error(can.touch); },
        screenshot: async () => Buffer.from(await session('GET', '/screenshot'), 'base64'),
        problems: async () => { await collectProblems(); return [...seenProblems]; },
        close: () => session('DELETE', ''),
      });
    },
    async close() {
      for (const { driver } of drivers.values()) driver.kill();
      drivers.clear();
    },
  };
}
