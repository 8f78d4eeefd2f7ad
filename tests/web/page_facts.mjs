// The build's facts of the page, as the page folder's page-facts.js holds
// them for the page's own scripts: the game screen's size and the page's
// files. The page's tests and bench read them here, so that each stands in
// the build only.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';

// { screen: { width, height }, worker, kept: [the files the worker keeps, the page first] }
export function readPageFacts(folder) {
  if (!folder) throw new Error('LCDRIVE_WEB_DIR names the built page');
  const page = { self: {} };
  runInNewContext(readFileSync(join(folder, 'page-facts.js'), 'utf8'), page);
  return page.self.lcdrivePageFacts;
}
