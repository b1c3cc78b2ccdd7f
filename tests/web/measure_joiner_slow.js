// Measures the joiner page through a slow link for docs/performance.md (a
// measuring script, not a test): a real `rally --host` headless on
// tools/measure_net.py's timeline with a match of about a minute, the page in
// Debian's Chromium, headless, as the second player, and between them a
// throttling TCP proxy of the project's own (tools/slow_link.py) at 256 kbit/s
// each way, which like a slow link holds half a second of bytes each way.
//   node tests/web/measure_joiner_slow.js [RUNS]    after the default build
// Prints for each run how far the page's picture is behind the host's (a
// frame shown on the page's canvas against the host making it, from the
// host's network log, RALLY_NET_LOG, on the monotonic clock Node's hrtime
// reads too), over the match and in its first and last 10 s (a drift shows
// as a difference), and for each screen change (a keyframe over 4 KB) the
// time until the page shows the new screen and until it is back within
// 250 ms. With SLOW_DUMP=1, every frame shown goes to standard error too:
// the time since the host started, its number, how far behind (ms).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch, sourceDir } from './browser.js';

const rally = process.env.RALLY || path.join(sourceDir, 'build/default/rally/rally');
const runs = Number(process.argv[2] || 1);
const kBytesPerSecond = 256000 / 8;
const kQueueBytes = 16384;  // half a second of the link
const kToPrompt = '12000 text Ada\n10 key Enter\n10 key Space\n3240 key Down\n200 key Enter\n';
const kServes = 64;
const kHostScript = kToPrompt + '1500 key Enter\n1000 key Space\n' + '1000 key Space\n'.repeat(kServes) + '500 close\n';
const kMatchFromMs = 17500;
const kMatchMs = 60000;
const kBigKeyframeBytes = 4096;

const monotonicMs = () => Number(process.hrtime.bigint()) / 1e6;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const sorted = (v) => [...v].sort((a, b) => a - b);
const median = (v) => sorted(v)[Math.floor(v.length / 2)];
const p99 = (v) => sorted(v)[Math.floor(v.length * 0.99)];
const fixed = (ms) => ms.toFixed(1);

// The slow link, tools/slow_link.py, told the host's port once it is known.
async function startLink() {
  const link = spawn('python3', [path.join(sourceDir, 'tools/slow_link.py'), '-', String(kBytesPerSecond), String(kQueueBytes)],
                     { stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  link.stdout.on('data', (d) => (out += d));
  while (!/port \d+/.test(out)) await sleep(10);
  link.port = Number(/port (\d+)/.exec(out)[1]);
  return link;
}

async function startHost(dir, proxy) {
  writeFileSync(path.join(dir, 'script'), kHostScript);
  const host = spawn(rally, ['--host', '0', '--also-known-as', `127.0.0.1:${proxy.port}`], {
    cwd: dir, stdio: ['ignore', 'pipe', 'ignore'],
    env: { ...process.env, HEADLESS_SCRIPT: 'script', HEADLESS_OUT: 'out', RALLY_NET_LOG: path.join(dir, 'net.log') },
  });
  host.startedMs = monotonicMs();
  let out = '';
  host.stdout.on('data', (d) => (out += d));
  while (!/join code/.test(out)) await sleep(10);
  const [, port, code] = /hosting on port (\d+), join code ([\w-]+)/.exec(out);
  proxy.stdin.write(`${port}\n`);
  host.code = code;
  host.ended = new Promise((resolve) => host.on('exit', resolve));
  return host;
}

// Every frame message the page takes, with its size: a frame (kind 3) or a
// piece of one (kind 7), its number and its base (0 for a keyframe).
function recordFrameMessages() {
  window.testMessages = [];
  const Base = window.WebSocket;
  window.WebSocket = class extends Base {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', (e) => {
        const b = new Uint8Array(e.data);
        if (b[0] !== 3 && b[0] !== 7) return;
        const u32 = (at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
        window.testMessages.push({ frame: u32(1), base: u32(5), bytes: b.length, ms: performance.now() });
      });
    }
  };
}

async function run(chromium) {
  const dir = mkdtempSync(path.join(tmpdir(), 'joiner-slow-'));
  const proxy = await startLink();
  const host = await startHost(dir, proxy);
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  await page.evaluateOnNewDocument(recordFrameMessages);
  await page.goto(`http://127.0.0.1:${proxy.port}/?test#${host.code}`);
  while (!(await page.evaluate(() => document.body.dataset.role))) await sleep(50);
  await sleep(host.startedMs + 16000 - monotonicMs());
  await page.keyboard.type('Bo');
  await page.keyboard.press('Enter');
  await sleep(host.startedMs + kMatchFromMs + kMatchMs - monotonicMs());
  const before = monotonicMs();
  const pageNow = await page.evaluate(() => performance.now());
  const offset = (before + monotonicMs()) / 2 - pageNow;
  const { frames, messages, states } = await page.evaluate(() => ({
    frames: window.pageTest.frames, messages: window.testMessages, states: window.pageTest.states }));
  await host.ended;
  await page.close();
  proxy.kill();
  const log = readFileSync(path.join(dir, 'net.log'), 'latin1').split('\n').filter((l) => /^\d/.test(l))
    .map((l) => l.split(' ')).map(([ms, what, n]) => ({ ms: Number(ms), what, n: Number(n) }));
  rmSync(dir, { recursive: true, force: true });
  const made = new Map(log.filter((l) => l.what === 'frame-sent').map((l) => [l.n, l.ms]));
  const shown = frames.filter((f) => made.has(f.frame))
    .map((f) => ({ frame: f.frame, atMs: f.ms + offset, behindMs: f.ms + offset - made.get(f.frame) }));
  const matchFrom = host.startedMs + kMatchFromMs;
  if (process.env.SLOW_DUMP) for (const s of shown) console.error(`${fixed(s.atMs - host.startedMs)} ${s.frame} ${fixed(s.behindMs)}`);
  const inMatch = shown.filter((s) => s.atMs >= matchFrom);
  const between = (from, to) => inMatch.filter((s) => s.atMs >= from && s.atMs < to).map((s) => s.behindMs);
  // A keyframe's size is its pieces' together.
  const keyBytes = new Map();
  for (const m of messages.filter((m) => m.base === 0)) keyBytes.set(m.frame, (keyBytes.get(m.frame) || 0) + m.bytes);
  const changes = [...keyBytes].filter(([frame, bytes]) => bytes > kBigKeyframeBytes && made.has(frame)).map(([frame, bytes]) => {
    const sentMs = made.get(frame);
    const reached = shown.find((s) => s.frame >= frame);
    const inStep = shown.find((s) => s.frame >= frame && s.behindMs < 250);
    return { frame, bytes, atMatch: sentMs >= matchFrom, newScreenMs: reached ? reached.atMs - sentMs : NaN, inStepMs: inStep ? inStep.atMs - sentMs : NaN };
  });
  return {
    behind: inMatch.map((s) => s.behindMs),
    first: between(matchFrom, matchFrom + 10000),
    last: between(matchFrom + kMatchMs - 10000, matchFrom + kMatchMs),
    madeInMatch: log.filter((l) => l.what === 'frame-sent' && l.ms >= matchFrom).length,
    changes,
    lost: states.filter((s) => s.state !== 'joined' && s.state !== 'connecting').map((s) => s.words),
  };
}

const chromium = await launch();
try {
  for (let n = 1; n <= runs; ++n) {
    const r = await run(chromium);
    console.log(`run ${n}: the page's picture behind the host's over ${kMatchMs / 1000} s of the match: ` +
                `median ${fixed(median(r.behind))} ms, p99 ${fixed(p99(r.behind))} ms, worst ${fixed(Math.max(...r.behind))} ms ` +
                `(${r.behind.length} frames shown of ${r.madeInMatch} made)`);
    console.log(`  first 10 s: median ${fixed(median(r.first))} ms, worst ${fixed(Math.max(...r.first))} ms; ` +
                `last 10 s: median ${fixed(median(r.last))} ms, worst ${fixed(Math.max(...r.last))} ms`);
    const reached = r.changes.map((c) => c.newScreenMs);
    const inStep = r.changes.map((c) => c.inStepMs).filter((v) => !Number.isNaN(v));
    console.log(`  ${r.changes.length} keyframes over 4 KB (${r.changes.filter((c) => c.atMatch).length} in the match), ` +
                `largest ${(Math.max(...r.changes.map((c) => c.bytes)) / 1024).toFixed(1)} KB: the new screen on the page ` +
                `after median ${fixed(median(reached))} ms, worst ${fixed(Math.max(...reached))} ms; ` +
                `back within 250 ms after ${inStep.length ? `median ${fixed(median(inStep))} ms, worst ${fixed(Math.max(...inStep))} ms` : 'never'}` +
                ` (${inStep.length} of ${r.changes.length})`);
    if (r.lost.length) console.log(`  the page said: ${r.lost.join('; ')}`);
  }
} finally {
  await chromium.close();
}
