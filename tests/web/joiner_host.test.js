// The joiner page from a real `rally --host`, headless on its key script, on
// 127.0.0.1: the page at 390 x 844 with touch holds the host's picture (one
// it showed is the host's own shot), the second player's name goes in through
// the phone keyboard's field, the touch keys move the right paddle in the
// host's game, a tone reaches the page's sound and the host's end shows its
// words; a wrong code shows its words; the page's socket cut and the page
// shown again rejoins and gets the paddle back with its token; and a native
// joiner beside the page, as a watcher and as the second player.
// Skipped where the host serves no page (a build without its browser door).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launch, pageWaitFor, sourceDir } from './browser.js';
import { readIndexedPng } from './headless.js';

const rally = process.env.RALLY || path.join(sourceDir, 'build/default/rally/rally');
const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
const kRightColumn = 314;
const kPaddleRows = 51;
// The host's name, the two-player menu's entry, then the second player's
// name; the match served and played on (tools/measure_net.py's timeline).
const kToPrompt = '11500 shot prompt\n500 text Ada\n10 key Enter\n10 key Space\n3240 key Down\n200 key Enter\n';
const kMatch = '1500 key Enter\n1000 key Space\n' + '1000 key Space\n'.repeat(14) + '500 close\n';

const folders = [];
function runRally(args, script) {
  const dir = mkdtempSync(path.join(tmpdir(), 'joiner-host-'));
  folders.push(dir);
  writeFileSync(path.join(dir, 'script'), script);
  const child = spawn(rally, args, { cwd: dir, env: { ...process.env, HEADLESS_SCRIPT: 'script', HEADLESS_OUT: 'out' },
                                     stdio: ['ignore', 'pipe', 'pipe'] });
  child.dir = dir;
  child.out = '';
  child.err = '';
  child.stdout.on('data', (d) => (child.out += d));
  child.stderr.on('data', (d) => (child.err += d));
  child.ended = new Promise((resolve) => child.on('exit', (status) => resolve(status)));
  return child;
}

async function startHost(script) {
  const host = runRally(['--host', '0'], script);
  const until = Date.now() + 10000;
  let found;
  while (!(found = /hosting on port (\d+), join code ([\w-]+)/.exec(host.out))) {
    if (Date.now() > until) throw new Error(`no host: ${host.out} ${host.err}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  host.port = Number(found[1]);
  host.code = found[2];
  host.origin = `http://127.0.0.1:${host.port}`;
  return host;
}

// Whether the host answers HTTP at its port at all.
function servesPages(port) {
  return new Promise((resolve) => {
    const asked = request({ host: '127.0.0.1', port, path: '/', timeout: 2000 }, (answer) => {
      answer.resume();
      resolve(answer.statusCode === 200);
    });
    asked.on('error', () => resolve(false));
    asked.on('timeout', () => { asked.destroy(); resolve(false); });
    asked.end();
  });
}

let chromium;
before(async () => { chromium = await launch(); });
after(async () => {
  await chromium?.close();
  for (const dir of folders) rmSync(dir, { recursive: true, force: true });
});

async function openJoiner(origin, fragment, viewport = kPhone) {
  const page = await chromium.browser.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(`${origin}/?test#${fragment}`);
  return page;
}

function paddleTopIn(column) {
  const { indices, width } = window.pageTest.picture;
  const at = (row) => indices[row * width + column];
  for (let top = 0; top < 200;) {
    let end = top;
    while (end < 200 && at(end) === at(top)) ++end;
    if (end - top === 51) return top;
    top = end;
  }
  return -1;
}
const paddleTop = (page) => page.evaluate(`(${paddleTopIn})(${kRightColumn})`);

async function waitForFile(file, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (!existsSync(file) || statSync(file).size === 0) {
    if (Date.now() > until) throw new Error(`no ${path.basename(file)} after ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  // Written whole a moment after it appears.
  await new Promise((resolve) => setTimeout(resolve, 200));
}

async function hostOrSkip(t, script) {
  const host = await startHost(script);
  if (!(await servesPages(host.port))) {
    host.kill();
    t.skip('this rally serves no joiner page');
    return null;
  }
  return host;
}

const ended = (page) => page.evaluate(() => !document.getElementById('ended').hidden &&
                                            document.getElementById('ended').querySelector('.why').textContent);

test("on a phone: the host's picture, the name by the phone keyboard, the right paddle by touch, a tone, the end",
     { timeout: 90000 }, async (t) => {
  const host = await hostOrSkip(t, kToPrompt + kMatch);
  if (!host) return;
  const page = await openJoiner(host.origin, host.code);
  await pageWaitFor(page, () => document.body.dataset.role === 'player', 10000, 'the welcome as the second player');
  // The host's own shot of its name prompt is among the pictures the page showed.
  const shotFile = path.join(host.dir, 'out', 'prompt.png');
  await waitForFile(shotFile, 20000);
  const shot = readIndexedPng(readFileSync(shotFile));
  const hash = await page.evaluate((indices) => {
    let h = 0x811c9dc5;
    for (const index of indices) h = Math.imul(h ^ index, 0x01000193) >>> 0;
    return h;
  }, [...shot.indices]);
  await pageWaitFor(page, (h) => window.pageTest.pictures.has(h), 5000, "the host's prompt on the page", hash);
  await pageWaitFor(page, () => window.pageTest.inputs.includes('typing'), 10000, 'the game asking for the name');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'answer');
  await page.$eval('#answer', (field) => {
    field.value = 'Bo';
    field.dispatchEvent(new Event('input'));
  });
  await page.keyboard.press('Enter');
  await pageWaitFor(page, () => window.pageTest.inputs.at(-1) === 'paddle', 30000, 'the paddle');
  // Hold Up until the right paddle climbs, then Down until it comes back.
  const up = await (await page.$('#pad-right [aria-label="Up"]')).boundingBox();
  const down = await (await page.$('#pad-right [aria-label="Down"]')).boundingBox();
  const start = await pageWaitFor(page, `(${paddleTopIn})(${kRightColumn}) >= 0 && (${paddleTopIn})(${kRightColumn})`,
                                  15000, 'the right paddle');
  await page.touchscreen.touchStart(up.x + up.width / 2, up.y + up.height / 2);
  await pageWaitFor(page, `(${paddleTopIn})(${kRightColumn}) >= 0 && (${paddleTopIn})(${kRightColumn}) < ${start}`,
                    5000, 'the paddle going up');
  await page.touchscreen.touchEnd();
  const high = await paddleTop(page);
  await page.touchscreen.touchStart(down.x + down.width / 2, down.y + down.height / 2);
  await pageWaitFor(page, `(${paddleTopIn})(${kRightColumn}) > ${high}`, 5000, 'the paddle going down');
  await page.touchscreen.touchEnd();
  assert.ok(high + kPaddleRows <= 200);

  await page.touchscreen.tap(10, 10);
  await pageWaitFor(page, () => window.pageTest.tones.some((tone) => tone.hz > 0), 30000, 'a tone');
  await pageWaitFor(page, () => !document.getElementById('ended').hidden, 40000, 'the end');
  assert.equal(await ended(page), 'the host ended the game');
  assert.deepEqual(page.errors, []);
  await host.ended;
  await page.close();
});

test('a wrong code shows its words', { timeout: 30000 }, async (t) => {
  const host = await hostOrSkip(t, '20000 close\n');
  if (!host) return;
  const wrong = host.code.replace(/^./, (c) => (c === 'A' ? 'B' : 'A'));
  const page = await openJoiner(host.origin, wrong);
  await pageWaitFor(page, () => !document.getElementById('ended').hidden, 10000, 'the refusal');
  assert.equal(await ended(page), 'the host refused the join code');
  host.kill();
  await page.close();
});

test('the socket cut and the page shown again: it rejoins and gets the paddle back with its token',
     { timeout: 60000 }, async (t) => {
  const host = await hostOrSkip(t, '40000 close\n');
  if (!host) return;
  const page = await openJoiner(host.origin, host.code);
  await pageWaitFor(page, () => document.body.dataset.role === 'player', 10000, 'the welcome');
  // (A native joiner from another address would wait meanwhile: the seat is
  // held for the token, as SeatTest's cases in tests/net/host_admission_test.cpp
  // show. Here every joiner has the loopback address, which gets a held seat
  // back even without a token, as a native second player who starts again
  // does.)
  await page.evaluate(() => window.pageTest.joiner.socket.close());
  await pageWaitFor(page, () => window.pageTest.states.at(-1).state === 'lost', 5000, 'the lost link');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await pageWaitFor(page, () => window.pageTest.states.at(-1).state === 'joined', 5000, 'the rejoin');
  assert.equal(await page.evaluate(() => document.body.dataset.role), 'player');
  host.kill();
  await page.close();
});

test('a browser second player with a native watcher, and a native second player with a browser watcher',
     { timeout: 60000 }, async (t) => {
  for (const browserFirst of [true, false]) {
    const host = await hostOrSkip(t, '6000 close\n');
    if (!host) return;
    let page, native;
    if (browserFirst) {
      page = await openJoiner(host.origin, host.code);
      await pageWaitFor(page, () => document.body.dataset.role, 10000, 'the welcome');
      native = runRally(['--join', `127.0.0.1:${host.port}`, host.code], '30000 shot never\n');
    } else {
      native = runRally(['--join', `127.0.0.1:${host.port}`, host.code], '30000 shot never\n');
      await new Promise((resolve) => setTimeout(resolve, 1000));
      page = await openJoiner(host.origin, host.code);
      await pageWaitFor(page, () => document.body.dataset.role, 10000, 'the welcome');
    }
    assert.equal(await page.evaluate(() => document.body.dataset.role), browserFirst ? 'player' : 'watcher');
    await pageWaitFor(page, () => window.pageTest.picture !== null, 10000, 'a picture');
    assert.equal(await native.ended, 0, native.err);
    assert.match(native.err, /the host ended the game/);
    assert.match(readFileSync(path.join(native.dir, 'out', 'events.log'), 'latin1'), /network tone/);
    await pageWaitFor(page, () => !document.getElementById('ended').hidden, 10000, 'the end');
    await page.close();
  }
});
