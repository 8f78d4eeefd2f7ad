// Starting the headless Chromium that the page's tests drive, and the page
// server they load the built game from.
import { chromium } from 'playwright-core';

import { serveDirectory } from '../../web/serve.mjs';

export const webDirectory = process.env.LCDRIVE_WEB_DIR;
export const chromiumPath = process.env.LCDRIVE_CHROMIUM ?? 'chromium';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    // Chromium's sandbox cannot run as root.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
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
// it is connected. Its buttons and axes are window.lcdriveTestPad's.
export const connectTestPad = (page) => page.evaluate(() => {
  const pad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.lcdriveTestPad = pad;
  navigator.getGamepads = () => [pad];
  window.dispatchEvent(new Event('gamepadconnected'));
});
