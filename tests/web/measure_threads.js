// Measures, for docs/performance.md, which of Chromium's threads spend the
// processor in a one-player match being played (a measuring script, not a
// test).   node tests/web/measure_threads.js [menu|pacer]   after scripts/web.sh
// test (WEB_DIR names another build's folder). Prints the processor of each
// kind of thread, summed over the processes of that kind, in % of a core over
// 8 s; with "menu", at rally's idle main menu instead, with "pacer", at pacer's
// question (its key loop).
import { readdirSync, readFileSync } from 'node:fs';
import { launch, openProgram, pageWaitFor, serve, waitForPicture } from './browser.js';
import { runHeadless } from './headless.js';

const kWindowMs = 8000;
const kSettleMs = 2000;
const kServeEveryMs = 250;
const kTicksPerSecond = 100;
const kPaddleColour = 54;
const where = process.argv[2] ?? 'match';

function read(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return null;  // gone meanwhile
  }
}

// What follows the command's name in a /proc stat line, split.
const statFields = (stat) => stat.slice(stat.lastIndexOf(')') + 2).split(' ');

// The kind of a Chromium process: its --type, and its utility's sub-type.
function processKind(commandLine) {
  const type = /--type=(\S+)/.exec(commandLine)?.[1] ?? 'browser';
  const sub = /--utility-sub-type=([\w.]+)/.exec(commandLine)?.[1];
  return sub ? `${type} (${sub})` : type;
}

// Processor ticks so far of every thread of `root` and its descendants, with
// the kind of its process and its own name.
function threadTicks(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    const stat = /^\d+$/.test(entry) && read(`/proc/${entry}/stat`);
    if (stat) parents.set(Number(entry), Number(statFields(stat)[1]));
  }
  const ticks = new Map();
  for (const [pid] of parents) {
    let q = pid;
    while (q > 1 && q !== root) q = parents.get(q) ?? 0;
    const commandLine = q === root && read(`/proc/${pid}/cmdline`);
    if (!commandLine) continue;
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const task of tasks) {
      const stat = read(`/proc/${pid}/task/${task}/stat`);
      if (!stat) continue;
      const fields = statFields(stat);
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      ticks.set(`${pid}/${task}`, { kind: `${processKind(commandLine)}: ${name}`, ticks: Number(fields[11]) + Number(fields[12]) });
    }
  }
  return ticks;
}

// From the main menu into a one-player match.
async function toTheMatch(page) {
  await page.keyboard.press('Enter');
  await pageWaitFor(page, (ms) => performance.now() > ms, 5000, 'the wipe', await page.evaluate(() => performance.now() + 1500));
  await page.keyboard.press('Space');
  await pageWaitFor(page, (colour) => window.pageTest.screen.memory[window.pageTest.screen.pixels + 85 * 320 + 5] === colour,
                    5000, 'the match', kPaddleColour);
}

// Rally's main menu, from the name prompt on.
async function toTheMenu(page) {
  const shots = runHeadless('rally', '12500 shot prompt\n10 text Ada\n10 key Enter\n300 shot greeting\n10 key Space\n3000 shot menu\n');
  await waitForPicture(page, shots.shot('prompt'), 30000, 'the name prompt');
  await page.keyboard.type('Ada');
  await page.keyboard.press('Enter');
  await waitForPicture(page, shots.shot('greeting'), 5000, 'the greeting');
  await page.keyboard.press('Space');
  await waitForPicture(page, shots.shot('menu'), 10000, 'the main menu');
  shots.remove();
}

const server = await serve();
const { browser, close } = await launch();
try {
  const page = await openProgram(browser, server.origin, where === 'pacer' ? 'pacer.html' : 'index.html');
  if (where === 'pacer') {
    await pageWaitFor(page, () => window.pageTest.screenText().includes('What delay do you prefer'), 10000,
                      "pacer's question");
    // As measure.js: what the page does once it has loaded (the service
    // worker checking the files it keeps) is not the key loop's.
    await new Promise((resolve) => setTimeout(resolve, kSettleMs));
  } else {
    await toTheMenu(page);
  }
  if (where === 'match') await toTheMatch(page);

  const before = threadTicks(browser.process().pid);
  const start = Date.now();
  while (Date.now() - start < kWindowMs) {
    if (where === 'match') await page.keyboard.press('Space');
    await new Promise((resolve) => setTimeout(resolve, where !== 'match' ? kWindowMs : kServeEveryMs));
  }
  const after = threadTicks(browser.process().pid);
  const seconds = (Date.now() - start) / 1000;
  const byKind = new Map();
  for (const [id, { kind, ticks }] of after) byKind.set(kind, (byKind.get(kind) ?? 0) + ticks - (before.get(id)?.ticks ?? 0));
  const share = (ticks) => (100 * ticks) / kTicksPerSecond / seconds;
  let total = 0;
  for (const [kind, ticks] of [...byKind].sort((a, b) => b[1] - a[1])) {
    total += ticks;
    if (ticks > 0) console.log(`${share(ticks).toFixed(1).padStart(5)} %  ${kind}`);
  }
  console.log(`${share(total).toFixed(1).padStart(5)} %  in all`);
} finally {
  await close();
  await server.close();
}
