// Measures, for docs/performance.md, how the browser build keeps its pace on a
// slow processor (a measuring script, not a test: the figures depend on the
// machine and on what else runs on it). Chromium's processor throttling
// (Emulation.setCPUThrottlingRate, as web performance audits use it for
// phones) slows the page's main thread by each RATE.
//   node tests/web/measure_pace.js [RATE ...]     (default 1 4 6 8)
// after scripts/web.sh test and cmake --build --preset web --target
// web_pacing_probe. For each rate it prints:
// - load to the first picture at 390 x 844: the median of kLoads loads, from
//   the navigation's start to the first picture put on the canvas;
// - the real title wipe's length (greeting to menu, then menu to the serve),
//   from its first red row to its last black one as the program hands them to
//   the page;
// - the probe's (bench/web/pacing_probe.cpp) wipe of 400 x pacingLoop(100),
//   and its ball's steps a second over 300 steps of pacingLoop(400);
// - Chromium's own profile of the main thread during the real wipe and 4 s of
//   a one-player match, per animation frame shown: where the time goes.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { launch, pageWaitFor, serve, sourceDir, waitForPicture, webDir } from './browser.js';
import { runHeadless } from './headless.js';

const kLoads = 5;
const kMatchMs = 4000;
const kTop = 12;
const rates = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [1, 4, 6, 8];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function throttledPage(browser, rate, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.errors = errors;
  return { page, cdp };
}

async function firstPictures(browser, origin, rate) {
  const times = [];
  for (let i = 0; i < kLoads; ++i) {
    const { page } = await throttledPage(browser, rate, { width: 390, height: 844 });
    await page.goto(`${origin}/index.html?test`);
    times.push(await pageWaitFor(page, () => window.pageTest?.firstPictureMs, 20000, 'the first picture'));
    await page.close();
  }
  return times;
}

async function probe(browser, origin, rate) {
  const { page } = await throttledPage(browser, rate, { width: 1024, height: 800 });
  const line = new Promise((resolve) => page.on('console', (m) => m.text().startsWith('pacing') && resolve(m.text())));
  await page.goto(`${origin}/pacing.html?test`);
  const words = (await line).split(' ');
  await page.close();
  return { wipe: Number(words[6]), ball: Number(words[8]) };
}

// Self time by what ran, from a profile of Profiler.stop: the program's
// WebAssembly as one, and every other function by its name and file.
function selfTimes(profile) {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const times = new Map();
  profile.samples.forEach((id, i) => {
    const { functionName, url } = nodes.get(id).callFrame;
    const key = url.startsWith('wasm://') ? '(the program, WebAssembly)'
                                          : `${functionName || '(anonymous)'}${url ? ' ' + path.basename(url) : ''}`;
    times.set(key, (times.get(key) ?? 0) + profile.timeDeltas[i] / 1000);
  });
  return times;
}

async function profiled(page, cdp, run) {
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const framesBefore = await page.evaluate(() => window.pageTest.frames.length);
  await cdp.send('Profiler.start');
  const result = await run();
  const { profile } = await cdp.send('Profiler.stop');
  const frames = (await page.evaluate(() => window.pageTest.frames.length)) - framesBefore;
  return { result, frames, times: selfTimes(profile) };
}

function printBreakdown(what, { frames, times }) {
  const busy = [...times].filter(([key]) => key !== '(idle)');
  const total = busy.reduce((sum, [, ms]) => sum + ms, 0);
  console.log(`  ${what}: ${frames} frames shown; main thread busy ${(total / frames).toFixed(2)} ms a frame ` +
              `(idle ${((times.get('(idle)') ?? 0) / frames).toFixed(2)} ms):`);
  for (const [key, ms] of busy.sort((a, b) => b[1] - a[1]).slice(0, kTop)) {
    console.log(`    ${(ms / frames).toFixed(3).padStart(7)} ms  ${key}`);
  }
}

function wipeLength(changes, fromMs) {
  const start = changes.find((c) => c.ms >= fromMs && c.top === 40);
  const red = changes.findIndex((c) => c.ms >= fromMs && c.bottom === 40);
  const end = changes.slice(red).find((c) => c.bottom === 0);
  return end.ms - start.ms;
}

async function wipeAfter(page, key) {
  const fromMs = await page.evaluate(() => performance.now());
  await page.keyboard.press(key);
  await pageWaitFor(page, (fromMs) => {
    const changes = window.pageTest.changes.filter((c) => c.ms >= fromMs);
    const red = changes.findIndex((c) => c.bottom === 40);
    return red >= 0 && changes.slice(red).some((c) => c.bottom === 0);
  }, 20000, 'the end of the title wipe', fromMs);
  return wipeLength(await page.evaluate(() => window.pageTest.changes), fromMs);
}

async function game(browser, origin, rate, shots) {
  const { page, cdp } = await throttledPage(browser, rate, { width: 1024, height: 800 });
  await page.goto(`${origin}/index.html?test`);
  await pageWaitFor(page, () => window.pageTest?.firstPictureMs, 20000, 'the first picture');
  await waitForPicture(page, shots.shot('prompt'), 60000, 'the name prompt');
  await page.keyboard.type('Ada');
  await page.keyboard.press('Enter');
  await waitForPicture(page, shots.shot('greeting'), 10000, 'the greeting');
  const wipe = await profiled(page, cdp, () => wipeAfter(page, 'Space'));
  await waitForPicture(page, shots.shot('menu'), 10000, 'the main menu');
  const second = await wipeAfter(page, 'Enter');
  await page.keyboard.press('Space');
  await pageWaitFor(page, () => window.pageTest.screen.memory[window.pageTest.screen.pixels + 85 * 320 + 5] === 54,
                    10000, 'the match');
  const match = await profiled(page, cdp, async () => {
    const end = Date.now() + kMatchMs;
    while (Date.now() < end) {
      await page.keyboard.press('Space');
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  });
  if (page.errors.length) console.log(`  page errors: ${page.errors.join('; ')}`);
  await page.close();
  return { wipes: [wipe.result, second], wipe, match };
}

const probePage = readFileSync(path.join(webDir, 'index.html'), 'utf8').replace("startProgram('rally')",
                                                                                  "startProgram('web_pacing_probe')");
const server = await serve([webDir, path.join(sourceDir, 'build/web-build')], { '/pacing.html': probePage });
const { browser, close } = await launch();
const shots = runHeadless('rally', '12500 shot prompt\n10 text Ada\n10 key Enter\n300 shot greeting\n10 key Space\n3000 shot menu\n');
try {
  for (const rate of rates) {
    console.log(`processor ${rate}x slower:`);
    const loads = await firstPictures(browser, server.origin, rate);
    console.log(`  first picture: median ${median(loads).toFixed(0)} ms of ${kLoads} (${loads.map((t) => t.toFixed(0)).join(', ')})`);
    const paced = await probe(browser, server.origin, rate);
    console.log(`  probe: wipe ${paced.wipe.toFixed(1)} ms, ball ${paced.ball.toFixed(2)} steps a second`);
    const played = await game(browser, server.origin, rate, shots);
    console.log(`  title wipes: ${played.wipes.map((ms) => ms.toFixed(1) + ' ms').join(', ')}`);
    printBreakdown('the title wipe', played.wipe);
    printBreakdown('a one-player match', played.match);
  }
} finally {
  shots.remove();
  await close();
  await server.close();
}
