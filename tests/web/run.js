// Runs the browser tests with Node's test runner: every *.test.js of this
// folder, or the files named on the command line, JOBS files at once when JOBS
// is set, and ends by naming each case that failed (also appended, one line
// each, to the file that TEST_FAILURES names, for scripts/test.sh's summary).
// A script of its own rather than `node --test --test-concurrency=N`, since
// Node 18, Debian 12's, has the runner's concurrency but not that option.
import { appendFileSync, readdirSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { run } from 'node:test';
import { tap } from 'node:test/reporters';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function testFiles(named) {
  if (named.length > 0) return named.map((file) => resolve(file));
  return readdirSync(here).filter((name) => name.endsWith('.test.js')).sort().map((name) => join(here, name));
}

// A number of files at once, or true: the runner's own default, one fewer
// than the processors.
function concurrency(jobs) {
  if (jobs === undefined || jobs === '') return true;
  if (!/^[1-9][0-9]*$/.test(jobs)) {
    console.error(`JOBS is '${jobs}', not a number of jobs`);
    process.exit(2);
  }
  return Number(jobs);
}

const failed = [];
const stream = run({ files: testFiles(process.argv.slice(2)), concurrency: concurrency(process.env.JOBS) });
stream.on('test:fail', (data) => {
  // A suite whose cases failed is named by its cases.
  if (data.details?.error?.failureType === 'subtestsFailed') return;
  failed.push(`${data.file ? basename(data.file) : '?'}: ${data.name}`);
});
// TAP on every Node and every output, a terminal included; the failed
// cases are named again at the end.
const report = stream.compose(tap);
report.pipe(process.stdout);
report.on('end', () => {
  if (failed.length === 0) return;
  console.log(`\n${failed.length} failed:`);
  for (const name of failed) console.log(`  ${name}`);
  if (process.env.TEST_FAILURES) appendFileSync(process.env.TEST_FAILURES, failed.map((name) => `${name}\n`).join(''));
  process.exitCode = 1;
});
