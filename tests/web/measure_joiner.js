// Measures the joiner page's own share of network play's paths, against the
// tests' own host (test_host.js), for docs/performance.md (a measuring
// script, not a test: the figures depend on the machine and its load).
//   node tests/web/measure_joiner.js    after the target joiner_page is built
// Prints: the page's weight gzipped; for keys pressed (puppeteer's keyboard
// and touch), the page's keydown or pointerdown to its WebSocket send, and the
// press asked of the browser to the packet at the host; for a match's worth
// of frames (one every 10 ms, a ball's rows changed in each), the message
// taken to the picture on the canvas, and to the next animation frame after it.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, pageWaitFor } from './browser.js';
import { TestHost, everyRow, frame, joinerDir, remoteInput } from './test_host.js';

const kPresses = 40;
const kFrames = 600;
const kFrameMs = 10;

function quantiles(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, p90 ${at(0.9).toFixed(2)} ms, worst ${sorted[sorted.length - 1].toFixed(2)} ms (${sorted.length})`;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const weight = readdirSync(joinerDir).reduce((n, f) => n + gzipSync(readFileSync(path.join(joinerDir, f)), { level: 9 }).length, 0);
console.log(`joiner page: ${readdirSync(joinerDir).length} files, ${(weight / 1024).toFixed(1)} KB gzipped`);


const host = new TestHost();
await host.start();
const chromium = await launch();
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1024, height: 800, hasTouch: true });
  // Each key's event as the page took it, before the page's own handlers.
  await page.evaluateOnNewDocument(() => {
    window.testEvents = [];
    for (const type of ['keydown', 'pointerdown'])
      window.addEventListener(type, (e) => window.testEvents.push(performance.now()), true);
    window.testFrames = [];
    const tick = (ms) => { window.testFrames.push(ms); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const links = host.links.length;
  await page.goto(host.origin + '/?test#K7Q2MXHPR');
  const link = await host.waitFor(() => host.links.slice(links).find((l) => l.packets.some((p) => p.kind === 'hello')), 'a link');
  link.send(remoteInput(2));
  link.send(frame(1, 0, everyRow(1)));
  await host.packet('ack', link);

  // Keys: half from the keyboard, half from the touch key.
  const toHost = { keyboard: [], touch: [] };
  if (await page.$eval('#pad-right', (p) => p.hidden)) await page.click('#touch');
  const button = await page.$('#pad-right button[data-code="ArrowUp"]');
  await pageWaitFor(page, () => !document.getElementById('pad-right').hidden, 5000, 'the touch keys');
  const box = await button.boundingBox();
  for (let i = 0; i < kPresses; ++i) {
    const from = link.packets.length;
    const asked = performance.now();
    if (i % 2) await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    else await page.keyboard.down('ArrowUp');
    const press = await host.waitFor(() => link.packets.slice(from).find((p) => p.kind === 'key' && p.pressed), 'the press');
    toHost[i % 2 ? 'touch' : 'keyboard'].push(press.ms - asked);
    if (i % 2) await page.touchscreen.touchEnd();
    else await page.keyboard.up('ArrowUp');
    await sleep(30);
  }
  // Each press sent, against the last key or pointer event before it.
  const inPage = await page.evaluate(() => window.pageTest.sent.filter((s) => s.bytes[0] === 2 && s.bytes[5] === 1)
    .map((s) => s.ms - Math.max(...window.testEvents.filter((ms) => ms <= s.ms))));
  console.log(`key, the page's event to its send: ${quantiles(inPage)}`);
  for (const [way, times] of Object.entries(toHost))
    console.log(`key by ${way}, asked of the browser (puppeteer) to the packet at the host: ${quantiles(times)}`);

  // Frames as a match sends them: the ball's eight rows move each frame.
  const firstFrame = 2;
  for (let n = 0; n < kFrames; ++n) {
    const row = 20 + (n % 160);
    const rows = {};
    for (let r = row; r < row + 8; ++r) rows[r] = 15;
    rows[row === 20 ? 179 : row - 1] = 1;
    link.send(frame(firstFrame + n, firstFrame + n - 1, rows));
    await sleep(kFrameMs);
  }
  await host.waitFor(() => link.packets.some((p) => p.kind === 'ack' && p.frame === firstFrame + kFrames - 1), 'the last frame');
  const shown = await page.evaluate(() => {
    const frames = window.pageTest.frames.filter((f) => f.arrivedMs !== undefined);
    return frames.map((f) => ({ drawn: f.ms - f.arrivedMs,
                                painted: (window.testFrames.find((ms) => ms >= f.ms) ?? NaN) - f.arrivedMs }));
  });
  console.log(`frame, message to canvas: ${quantiles(shown.map((s) => s.drawn))}`);
  console.log(`frame, message to the next animation frame: ${quantiles(shown.map((s) => s.painted).filter((v) => !Number.isNaN(v)))}`);
  console.log(`frames shown: ${shown.length} of ${kFrames + 1}`);
} finally {
  await chromium.close();
  await host.close();
}
