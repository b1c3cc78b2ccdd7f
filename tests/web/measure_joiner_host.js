// Measures a browser joiner of a real `rally --host` for docs/performance.md
// (a measuring script, not a test): the host headless on tools/measure_net.py's
// timeline (the names, the two-player menu, a match of 12 s from 17.5 s), the
// joiner page in Debian's Chromium, headless, on 127.0.0.1.
//   node tests/web/measure_joiner_host.js [RUNS]    after the default build
// Prints for each run: the host's processor over the match alone and with the
// browser second player; the bytes a second the page took; a key from
// puppeteer's press to the host's game taking it (the host's network log,
// RALLY_NET_LOG, on the machine's monotonic clock, which Node's hrtime reads
// too); and a frame from the host handing it over to the page's canvas
// holding it and to the animation frame after that (the page's clock laid on
// the monotonic one by a round trip).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch, sourceDir } from './browser.js';

const rally = process.env.RALLY || path.join(sourceDir, 'build/default/rally/rally');
const runs = Number(process.argv[2] || 1);
const kToPrompt = '12000 text Ada\n10 key Enter\n10 key Space\n3240 key Down\n200 key Enter\n';
const kHostScript = kToPrompt + '1500 key Enter\n1000 key Space\n' + '1000 key Space\n'.repeat(14) + '500 close\n';
const kMatchFromMs = 17500;
const kMatchMs = 12000;
const kTicks = 100;  // the kernel's clock ticks a second, for /proc's times

const monotonicMs = () => Number(process.hrtime.bigint()) / 1e6;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const p90 = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length * 0.9)];
function cpuSeconds(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / kTicks;
}

async function startHost(dir) {
  writeFileSync(path.join(dir, 'script'), kHostScript);
  const host = spawn(rally, ['--host', '0'], {
    cwd: dir, stdio: ['ignore', 'pipe', 'ignore'],
    env: { ...process.env, HEADLESS_SCRIPT: 'script', HEADLESS_OUT: 'out', RALLY_NET_LOG: path.join(dir, 'net.log') },
  });
  host.startedMs = monotonicMs();
  let out = '';
  host.stdout.on('data', (d) => (out += d));
  while (!/join code/.test(out)) await sleep(10);
  const [, port, code] = /hosting on port (\d+), join code ([\w-]+)/.exec(out);
  host.origin = `http://127.0.0.1:${port}`;
  host.code = code;
  host.ended = new Promise((resolve) => host.on('exit', resolve));
  return host;
}

// The host's processor over the match, with `during` run meanwhile.
async function overTheMatch(host, during) {
  await sleep(host.startedMs + kMatchFromMs - monotonicMs());
  const from = cpuSeconds(host.pid);
  const fromMs = monotonicMs();
  const result = await Promise.all([during(), sleep(kMatchMs)]);
  const cpu = (cpuSeconds(host.pid) - from) / ((monotonicMs() - fromMs) / 1000);
  return { cpu, result: result[0] };
}

async function alone() {
  const dir = mkdtempSync(path.join(tmpdir(), 'joiner-measure-'));
  const host = await startHost(dir);
  const { cpu } = await overTheMatch(host, async () => null);
  await host.ended;
  rmSync(dir, { recursive: true, force: true });
  return cpu;
}

async function withPage(chromium) {
  const dir = mkdtempSync(path.join(tmpdir(), 'joiner-measure-'));
  const host = await startHost(dir);
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  await page.evaluateOnNewDocument(() => {
    window.testPaints = [];
    const tick = (ms) => { window.testPaints.push(ms); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await page.goto(`${host.origin}/?test#${host.code}`);
  while (!(await page.evaluate(() => document.body.dataset.role))) await sleep(50);
  // The second player's name, typed when the game asks for it.
  await sleep(host.startedMs + 16000 - monotonicMs());
  await page.keyboard.type('Bo');
  await page.keyboard.press('Enter');
  const presses = [];
  const { cpu, result } = await overTheMatch(host, async () => {
    const bytesFrom = await page.evaluate(() => window.pageTest.bytesTaken);
    const fromMs = monotonicMs();
    for (let i = 0; i < 30; ++i) {
      const key = i % 2 ? 'ArrowDown' : 'ArrowUp';
      const sequence = await page.evaluate(() => window.pageTest.joiner.sequence);
      presses.push({ sequence, ms: monotonicMs() });
      await page.keyboard.down(key);
      await sleep(150);
      await page.keyboard.up(key);
      await sleep(150);
    }
    await sleep(fromMs + kMatchMs - 500 - monotonicMs());
    const bytes = (await page.evaluate(() => window.pageTest.bytesTaken)) - bytesFrom;
    return bytes / ((monotonicMs() - fromMs) / 1000);
  });
  // The page's clock on the monotonic one.
  const before = monotonicMs();
  const pageNow = await page.evaluate(() => performance.now());
  const offset = (before + monotonicMs()) / 2 - pageNow;
  const { frames, paints } = await page.evaluate(() => ({ frames: window.pageTest.frames, paints: window.testPaints }));
  await host.ended;
  await page.close();
  const log = readFileSync(path.join(dir, 'net.log'), 'latin1').split('\n').filter((l) => /^\d/.test(l))
    .map((l) => l.split(' ')).map(([ms, what, n]) => ({ ms: Number(ms), what, n: Number(n) }));
  rmSync(dir, { recursive: true, force: true });
  const taken = new Map(log.filter((l) => l.what === 'key-taken').map((l) => [l.n, l.ms]));
  const keys = presses.filter((p) => taken.has(p.sequence)).map((p) => taken.get(p.sequence) - p.ms);
  const sent = new Map(log.filter((l) => l.what === 'frame-sent').map((l) => [l.n, l.ms]));
  const shown = frames.filter((f) => sent.has(f.frame)).map((f) => {
    const paint = paints.find((ms) => ms >= f.ms);
    return { drawn: f.ms + offset - sent.get(f.frame), painted: paint === undefined ? NaN : paint + offset - sent.get(f.frame) };
  });
  return { cpu, bytesPerSecond: result, keys, shown };
}

const chromium = await launch();
try {
  for (let run = 1; run <= runs; ++run) {
    const base = await alone();
    const joined = await withPage(chromium);
    console.log(`run ${run}: host processor over the match ${(base * 100).toFixed(1)} % alone, ` +
                `${(joined.cpu * 100).toFixed(1)} % with the browser second player`);
    console.log(`  the page took ${(joined.bytesPerSecond / 1024).toFixed(1)} KB/s`);
    if (joined.keys.length)
      console.log(`  key, puppeteer's press to the host's game: median ${median(joined.keys).toFixed(2)} ms, ` +
                  `p90 ${p90(joined.keys).toFixed(2)} ms (${joined.keys.length} of 30)`);
    else console.log('  key: the host took none of the 30 presses');
    const drawn = joined.shown.map((s) => s.drawn);
    const painted = joined.shown.map((s) => s.painted).filter((v) => !Number.isNaN(v));
    if (drawn.length)
      console.log(`  frame, host to canvas: median ${median(drawn).toFixed(2)} ms, p90 ${p90(drawn).toFixed(2)} ms; ` +
                  `to the next animation frame: median ${median(painted).toFixed(2)} ms (${drawn.length} frames)`);
  }
} finally {
  await chromium.close();
}
