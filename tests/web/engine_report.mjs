// A node:test reporter that sums up one engine's run in one line: the tests
// run, passed, failed and skipped, each skip with its reason. scripts/web-test
// writes it to a file per engine (LCDRIVE_ENGINE names it) and prints the
// lines of all engines at the end.
export default async function* engineReport(source) {
  const engine = process.env.LCDRIVE_ENGINE ?? 'chromium';
  let run = 0, passed = 0, failed = 0;
  const skipped = [];
  for await (const event of source) {
    if (event.type !== 'test:pass' && event.type !== 'test:fail') continue;
    const { name, skip, details } = event.data;
    // A file is reported as a test of its own only where it failed as a
    // whole (it did not load, or ended early): that counts as a failure.
    if (name.endsWith('.mjs')) {
      if (event.type === 'test:fail') failed += 1;
      continue;
    }
    if (details?.type === 'suite') continue;
    run += 1;
    if (skip !== undefined && skip !== false) skipped.push(`${name}: ${skip === true ? 'no reason given' : skip}`);
    else if (event.type === 'test:pass') passed += 1;
    else failed += 1;
  }
  let line = `${process.env.LCDRIVE_REPORT_NAME ?? engine}: ${run} tests run, ${passed} passed, ${failed} failed, ${skipped.length} skipped`;
  if (run === 0) line += ' (no test ran: this engine is not tested)';
  yield `${line}\n${skipped.map((skip) => `  skipped ${skip}\n`).join('')}`;
}
