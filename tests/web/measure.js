// Measures the browser build for docs/performance.md (a measuring script, not
// a test: the figures depend on the machine and on what else runs on it).
//   node tests/web/measure.js [--match N]   after scripts/web.sh test has built
// everything (and cmake --build --preset web --target web_pacing_probe).
// With --match N, only the one-player match against the bare page, N times in
// turns, with the median and spread of their ratios: the ratio moves from run
// to run more than most changes move it.
// Prints: the programs' size gzipped (and the page's modules and style sheet
// beside them), load to the first picture of each program, processor
// summed over Chromium's processes at pacer's question (its key loop), at the
// idle main menu and in a one-player
// match being played, 100 x pacingLoop(400) (from a probe program), key to
// changed canvas, and what a bare page showing a new picture at every animation
// frame costs the same browser (the floor under any game's frames).
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, openProgram, pageWaitFor, serve, sourceDir, webDir, waitForPicture } from './browser.js';
import { runHeadless } from './headless.js';

const kLoads = 7;
const kCpuWindowMs = 8000;
const kSettleMs = 2000;
// A player keeps pressing keys, and a lost point waits for one to serve again.
const kServeEveryMs = 250;
const kKeyPresses = 12;
const kTicksPerSecond = 100;
const matchArgument = process.argv.indexOf('--match');
const matchRuns = matchArgument > 0 ? Number(process.argv[matchArgument + 1]) : 0;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function gzippedSize(program) {
  return ['.js', '.wasm'].reduce((n, ext) => n + gzipSync(readFileSync(path.join(webDir, program + ext)), { level: 9 }).length, 0);
}

// Processor seconds used so far by each of `pid` and its descendants, by pid.
function treeCpuSeconds(pid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  const seconds = new Map();
  for (const [p] of ticks) {
    for (let q = p; q > 1; q = parents.get(q) ?? 0) {
      if (q === pid) { seconds.set(p, ticks.get(p) / kTicksPerSecond); break; }
    }
  }
  return seconds;
}

// What the processes alive at the end used meanwhile: the renderer of a page
// just closed may end during the window, and its whole time would count
// against it.
function usedSince(before, after) {
  let total = 0;
  for (const [p, seconds] of after) total += seconds - (before.get(p) ?? 0);
  return total;
}

// `press`: a key pressed every kServeEveryMs meanwhile.
async function cpuShare(pid, page, press) {
  const before = treeCpuSeconds(pid);
  const start = Date.now();
  while (Date.now() - start < kCpuWindowMs) {
    if (press) await page.keyboard.press(press);
    await new Promise((resolve) => setTimeout(resolve, press ? kServeEveryMs : kCpuWindowMs));
  }
  return usedSince(before, treeCpuSeconds(pid)) / ((Date.now() - start) / 1000);
}

// A page as large as the game's, whose canvas, of the size the game's page
// gave its picture (`view`: the canvas's size and its size on the page),
// changes one pixel at every animation frame: what the browser spends to show
// frames at all.
function barePage(view) {
  return `<!doctype html><body style="margin:0;background:#000">
<canvas id="c" width="${view.width}" height="${view.height}"
        style="width:${view.shownWidth}px;height:${view.shownHeight}px;will-change:transform"></canvas>
<script>
const c = document.getElementById('c').getContext('2d');
let n = 0;
(function frame() { c.fillStyle = n++ % 2 ? '#f00' : '#0f0'; c.fillRect(n % 300, 10, 1, 1); requestAnimationFrame(frame); })();
</script>`;
}

function viewSize(page) {
  return page.evaluate(() => {
    const view = document.getElementById('view');
    const shown = view.getBoundingClientRect();
    return { width: view.width, height: view.height, shownWidth: shown.width, shownHeight: shown.height };
  });
}

async function bareFrames(browser, origin, pid) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  await page.goto(`${origin}/bare.html`);
  const share = await cpuShare(pid, page);
  await page.close();
  return share;
}

// The page's own files, gzipped one by one as a server would send them.
function pageFilesSize() {
  return readdirSync(webDir).filter((name) => /\.(js|css)$/.test(name) && !/^(rally|pacer)\.js$/.test(name))
    .reduce((n, name) => n + gzipSync(readFileSync(path.join(webDir, name)), { level: 9 }).length, 0);
}

async function loadTimes(browser, origin, file = 'index.html') {
  const times = [];
  for (let i = 0; i < kLoads; ++i) {
    const page = await openProgram(browser, origin, file);
    times.push(await page.evaluate(() => window.pageTest.firstPictureMs));
    await page.close();
  }
  return times;
}

async function pacing(browser, origin) {
  const page = await browser.newPage();
  const line = new Promise((resolve) => page.on('console', (m) => m.text().startsWith('pacing') && resolve(m.text())));
  await page.goto(`${origin}/pacing.html?test`);
  const text = await line;
  await page.close();
  const [, still, , moving] = text.split(' ').slice(1);
  return { still: Number(still), moving: Number(moving) };
}

async function toTheMenu(page, shots) {
  await waitForPicture(page, shots.shot('prompt'), 30000, 'the name prompt');
  await page.keyboard.type('Ada');
  await page.keyboard.press('Enter');
  await waitForPicture(page, shots.shot('greeting'), 5000, 'the greeting');
  await page.keyboard.press('Space');
  await waitForPicture(page, shots.shot('menu'), 10000, 'the main menu');
}

// From the key's event in the page to the first picture shown after it.
async function keyLatencies(page) {
  await page.evaluate(() => {
    window.testKeys = [];
    window.addEventListener('keydown', () => window.testKeys.push(performance.now()), { capture: true });
  });
  const latencies = [];
  for (let i = 0; i < kKeyPresses; ++i) {
    const frames = await page.evaluate(() => window.pageTest.frames.length);
    await page.keyboard.press(i % 2 ? 'ArrowUp' : 'ArrowDown');
    const shownMs = await pageWaitFor(page, (n) => window.pageTest.frames.length > n && window.pageTest.frames[n],
                                      2000, 'the changed picture', frames);
    latencies.push(shownMs - (await page.evaluate(() => window.testKeys[window.testKeys.length - 1])));
    await pageWaitFor(page, (ms) => performance.now() > ms, 2000, 'a pause', await page.evaluate(() => performance.now() + 200));
  }
  return latencies;
}

// The rally page at the main menu.
async function atTheMenu(browser, origin) {
  const shots = runHeadless('rally', '12500 shot prompt\n10 text Ada\n10 key Enter\n300 shot greeting\n10 key Space\n3000 shot menu\n');
  const page = await openProgram(browser, origin, 'index.html');
  await toTheMenu(page, shots);
  shots.remove();
  return page;
}

// From the main menu into a one-player match.
async function intoTheMatch(page) {
  await page.keyboard.press('Enter');
  await pageWaitFor(page, (ms) => performance.now() > ms, 5000, 'the wipe', await page.evaluate(() => performance.now() + 1500));
  await page.keyboard.press('Space');
  await pageWaitFor(page, () => window.pageTest.screen.memory[window.pageTest.screen.pixels + 85 * 320 + 5] === 54,
                    5000, 'the match');
}

// A one-player match played, then the bare page over the same window.
async function matchAndBare(browser, origin, pid) {
  const page = await atTheMenu(browser, origin);
  await intoTheMatch(page);
  const view = await viewSize(page);
  extraPages['/bare.html'] = barePage(view);
  const match = await cpuShare(pid, page, 'Space');
  await page.close();
  const bare = await bareFrames(browser, origin, pid);
  return { match, bare, view };
}

async function matchesAgainstBare(browser, origin, pid) {
  const ratios = [];
  for (let i = 0; i < matchRuns; ++i) {
    const { match, bare } = await matchAndBare(browser, origin, pid);
    ratios.push(match / bare);
    console.log(`run ${i + 1}: match ${(100 * match).toFixed(1)} %, bare page ${(100 * bare).toFixed(1)} %, ` +
                `${(match / bare).toFixed(2)} x`);
  }
  const sorted = [...ratios].sort((a, b) => a - b);
  console.log(`the match against the bare page: median ${median(ratios).toFixed(2)} x of ${matchRuns} ` +
              `(${sorted[0].toFixed(2)} to ${sorted[sorted.length - 1].toFixed(2)})`);
}

async function everything(browser, origin, pid) {
  console.log(`size gzipped: rally ${gzippedSize('rally')} B, pacer ${gzippedSize('pacer')} B (.js + .wasm); ` +
              `the page's modules and style sheet ${pageFilesSize()} B`);
  for (const file of ['index.html', 'pacer.html']) {
    const loads = await loadTimes(browser, origin, file);
    console.log(`load to first picture, ${file}: median ${median(loads).toFixed(0)} ms of ${kLoads} (${loads.map((t) => t.toFixed(0)).join(', ')})`);
  }
  const pacerPage = await openProgram(browser, origin, 'pacer.html');
  await pageWaitFor(pacerPage, () => window.pageTest.screenText().includes('What delay do you prefer'), 10000,
                    "pacer's question");
  // What the page does once it has loaded (the service worker checking the
  // files it keeps) is not the key loop's.
  await new Promise((resolve) => setTimeout(resolve, kSettleMs));
  console.log(`processor at pacer's question: ${(100 * (await cpuShare(pid, pacerPage))).toFixed(1)} % of a core`);
  await pacerPage.close();
  const paced = await pacing(browser, origin);
  console.log(`100 x pacingLoop(400): ${paced.still.toFixed(1)} ms still, ${paced.moving.toFixed(1)} ms moving`);

  const page = await atTheMenu(browser, origin);
  console.log(`processor at the idle main menu: ${(100 * (await cpuShare(pid, page))).toFixed(1)} % of a core`);
  const latencies = await keyLatencies(page);
  console.log(`key to changed canvas: median ${median(latencies).toFixed(1)} ms, worst ${Math.max(...latencies).toFixed(1)} ms of ${kKeyPresses}`);
  await page.close();
  const { match, bare, view } = await matchAndBare(browser, origin, pid);
  console.log(`canvas ${view.width} x ${view.height}, shown at ${view.shownWidth} x ${view.shownHeight}`);
  console.log(`processor in a one-player match: ${(100 * match).toFixed(1)} % of a core`);
  console.log(`processor, a bare page changing at every frame: ${(100 * bare).toFixed(1)} % of a core`);
  console.log(`the match against the bare page: ${(match / bare).toFixed(2)} x`);
}

if (!existsSync(path.join(sourceDir, 'build/web-build/web_pacing_probe.wasm'))) {
  console.error('measure.js: build the probe first: cmake --build --preset web --target web_pacing_probe');
  process.exit(2);
}
const probePage = readFileSync(path.join(webDir, 'index.html'), 'utf8').replace("startProgram('rally')",
                                                                                  "startProgram('web_pacing_probe')");
const extraPages = { '/pacing.html': probePage };
const server = await serve([webDir, path.join(sourceDir, 'build/web-build')], extraPages);
const { browser, close } = await launch();
const pid = browser.process().pid;
try {
  if (matchRuns > 0) {
    await matchesAgainstBare(browser, server.origin, pid);
  } else {
    await everything(browser, server.origin, pid);
  }
} finally {
  await close();
  await server.close();
}
