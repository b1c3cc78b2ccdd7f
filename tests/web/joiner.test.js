// The host's joiner page against a host of the test's own (test_host.js):
// what the page says for each refusal and for the end; the code from the
// fragment, out of the address bar, or asked for; keys sent at keydown
// itself; frames shown and acknowledged; a cut link rejoined when the page is
// shown again, with the welcome's token and the keys held now; the quit;
// words for a browser without what the page needs; the phone's layout; and
// the page from a LAN address, where it is no secure context.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { networkInterfaces } from 'node:os';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { launch, pageWaitFor } from './browser.js';
import { TestHost, end, everyRow, frame, kToken, noiseFrame, pieces, refused, remoteInput, tone, welcome }
  from './test_host.js';

const kCode = 'K7Q2MXHPR';
const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };

let host, chromium;
before(async () => {
  host = new TestHost();
  await host.start();
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  await host?.close();
});

async function openJoiner(address, { viewport, before: beforeScripts, on = host } = {}) {
  const page = await chromium.browser.newPage();
  await page.setViewport(viewport || { width: 1024, height: 800 });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (beforeScripts) await page.evaluateOnNewDocument(beforeScripts);
  await page.goto(on.origin + address);
  return page;
}
// A page opened, and its link once its hello came.
async function openLinked(address, options = {}) {
  const on = options.on || host;
  const links = on.links.length;
  const page = await openJoiner(address, options);
  const link = await on.waitFor(() => on.links.slice(links).find((l) => l.packets.some((p) => p.kind === 'hello')),
                                'a link with its hello');
  return { page, link };
}

const words = (page) => page.evaluate(() => {
  const ended = document.getElementById('ended');
  return ended.hidden ? document.getElementById('message').textContent : ended.querySelector('.why').textContent;
});

test('the code in the fragment goes into the hello and out of the address bar', async () => {
  const { page, link } = await openLinked('/?test#k7q-2mx-hpr');
  const hello = await host.packet('hello', link);
  assert.deepEqual({ magic: hello.magic, version: hello.version, code: hello.code, length: hello.length, seq: hello.seq },
                   { magic: 'VPnp', version: 2, code: kCode, length: 28, seq: 0 });
  assert.deepEqual(hello.token, [0, 0, 0, 0, 0, 0, 0, 0]);
  assert.equal(await page.evaluate(() => location.hash), '');
  assert.ok(host.requests.every((url) => !url.includes('K7Q') && !url.toUpperCase().includes('K7Q')));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a page without a code asks for it and takes it in any case, with or without dashes', async () => {
  // A fragment that is no code, not even well escaped, is asked again.
  const page = await openJoiner('/?test#%E0%A4');
  assert.match(await page.$eval('#code-problem', (p) => p.textContent), /not in a join code/);
  await pageWaitFor(page, () => !document.getElementById('code-form').hidden, 5000, 'the code form');
  await page.type('#code', 'k7q2mx');
  await page.keyboard.press('Enter');
  const problem = await page.$eval('#code-problem', (p) => (p.hidden ? '' : p.textContent));
  assert.match(problem, /too short: a join code is 9 letters and digits/);
  const links = host.links.length;
  await page.type('#code', 'hpr');
  await page.keyboard.press('Enter');
  await host.waitFor(() => host.links.length > links, 'a link');
  assert.equal((await host.packet('hello')).code, kCode);
  await page.close();
});

test('each refusal and the end show their words', async () => {
  const cases = [
    [(link) => link.send(refused(1)), 'the host refused the join code'],
    [(link) => link.send(refused(2)), 'the host has no room for another joiner'],
    [(link) => link.send(refused(3)), 'the host refuses this address for a while after too many wrong codes'],
    [(link) => link.send(refused(4)), 'the host runs another version of VantroPong'],
    [(link) => { link.send(welcome(2)); link.send(end(0)); }, 'the host ended the game'],
  ];
  for (const [answer, expected] of cases) {
    host.answer = answer;
    const page = await openJoiner('/?test#' + kCode);
    await pageWaitFor(page, (w) => !document.getElementById('ended').hidden, 5000, expected, expected);
    assert.equal(await words(page), expected);
    await page.close();
  }
  host.answer = (link) => link.send(welcome(1));
});

test('a browser without DecompressionStream or WebSocket says so', async () => {
  for (const name of ['DecompressionStream', 'WebSocket']) {
    const page = await openJoiner('/?test#' + kCode, { before: new Function(`delete window.${name};`) });
    await pageWaitFor(page, () => !document.getElementById('message').hidden, 5000, 'the words');
    assert.match(await words(page), new RegExp(`This browser lacks ${name}`));
    await page.close();
  }
});

test('on a phone: frames shown and acknowledged, Up sent at pointerdown, the name typed, a tone played',
     async () => {
  const { page, link } = await openLinked('/?test#' + kCode, { viewport: kPhone });
  link.send(remoteInput(2));
  link.send(frame(1, 0, everyRow(1)));
  link.send(frame(2, 1, { 100: 4 }));
  await host.waitFor(() => link.packets.some((p) => p.kind === 'ack' && p.frame === 2), 'the second frame acknowledged');
  const picture = await page.evaluate(() => {
    const { width, height, indices } = window.pageTest.picture;
    return { width, height, top: indices[0], row: indices[100 * 320 + 5], below: indices[101 * 320] };
  });
  assert.deepEqual(picture, { width: 320, height: 200, top: 1, row: 4, below: 1 });
  // A delta on a base the page never held is not shown.
  link.send(frame(4, 3, { 0: 2 }));
  link.send(frame(5, 2, { 0: 3 }));
  await host.waitFor(() => link.packets.some((p) => p.kind === 'ack' && p.frame === 5), 'the frame on a held base');
  assert.ok(!link.packets.some((p) => p.kind === 'ack' && p.frame === 4));
  // A frame in pieces, out of order and one twice, shows once the last comes.
  const parts = pieces(noiseFrame(6));
  assert.ok(parts.length >= 3);
  for (const part of [...parts.slice(1).reverse(), parts[1]]) link.send(part);
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.ok(!link.packets.some((p) => p.kind === 'ack' && p.frame === 6), 'a frame shown before its last piece');
  link.send(parts[0]);
  await host.waitFor(() => link.packets.some((p) => p.kind === 'ack' && p.frame === 6), 'the frame put together');

  // The touch key's press leaves at pointerdown, before the finger lifts.
  const up = await page.$('#pad-right button[data-code="ArrowUp"]');
  assert.equal(await up.evaluate((b) => b.getAttribute('aria-label')), 'Up');
  const box = await up.boundingBox();
  const keysBefore = link.packets.length;
  await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
  const press = await host.packet('key', link, keysBefore);
  assert.deepEqual({ pressed: press.pressed, code: press.code }, { pressed: true, code: [0, 72] });
  await page.touchscreen.touchEnd();
  await host.waitFor(() => link.packets.some((p) => p.kind === 'key' && !p.pressed), 'the release');

  // The name through the phone keyboard's field: its input events become keys.
  link.send(remoteInput(1));
  await pageWaitFor(page, () => document.activeElement && document.activeElement.id === 'answer', 5000, 'the field');
  const typedFrom = link.packets.length;
  await page.$eval('#answer', (field) => {
    field.value = 'Ada';
    field.dispatchEvent(new Event('input'));
  });
  await host.waitFor(() => link.packets.slice(typedFrom).filter((p) => p.kind === 'key').length >= 6, 'the typed keys');
  const typed = link.packets.slice(typedFrom).filter((p) => p.kind === 'key' && p.pressed).map((p) => String.fromCharCode(...p.code));
  assert.deepEqual(typed, ['A', 'd', 'a']);
  // The sequence numbers run on from the hello's 0 without a gap.
  const numbered = link.packets.filter((p) => p.seq !== undefined && p.kind !== 'ack').map((p) => p.seq);
  assert.deepEqual(numbered, numbered.map((_, i) => i));

  // A tone reaches what the page hands its sound, once a tap let sound start.
  await page.touchscreen.tap(10, 10);
  link.send(tone(1000, 200, 440));
  const tones = await pageWaitFor(page, () => window.pageTest.tones.length && window.pageTest.tones, 5000, 'a tone');
  assert.deepEqual({ hz: tones[0].hz, durationMs: tones[0].durationMs }, { hz: 440, durationMs: 200 });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a desktop key goes at keydown; the link cut and the page shown again: a rejoin with the token, ' +
     'sending the keys held now', async () => {
  const { page, link: first } = await openLinked('/?test#' + kCode);
  first.send(remoteInput(2));
  first.send(frame(1, 0, everyRow(2)));
  await host.packet('ack', first);
  await page.keyboard.down('ArrowDown');
  const down = await host.packet('key', first);
  assert.deepEqual({ pressed: down.pressed, code: down.code }, { pressed: true, code: [0, 80] });
  await page.keyboard.up('ArrowDown');
  await host.waitFor(() => first.packets.some((p) => p.kind === 'key' && !p.pressed), 'the release');

  first.ws.terminate();
  await pageWaitFor(page, () => document.getElementById('message').textContent === 'the link to the host was lost',
                    5000, 'the lost words');
  // Pressed and let go while there was no link: never sent; held now: sent.
  await page.keyboard.down('ArrowDown');
  await page.keyboard.up('ArrowDown');
  await page.keyboard.down('ArrowUp');
  const links = host.links.length;
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await host.waitFor(() => host.links.length > links, 'the rejoin');
  const second = host.last();
  const hello = await host.packet('hello', second);
  assert.deepEqual(hello.token, kToken);
  const held = await host.packet('key', second);
  assert.deepEqual({ pressed: held.pressed, code: held.code }, { pressed: true, code: [0, 72] });
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(second.packets.filter((p) => p.kind === 'key').length, 1);
  await page.keyboard.up('ArrowUp');

  // Leaving says so to the host.
  await page.click('#leave');
  await host.packet('quit', second);
  assert.equal(await words(page), 'you left the game');
  await page.close();
});

test('a link silent for 3 s is lost', async () => {
  const { page } = await openLinked('/?test#' + kCode);
  const started = Date.now();
  await pageWaitFor(page, () => document.getElementById('message').textContent === 'the link to the host was lost',
                    6000, 'the lost words');
  assert.ok(Date.now() - started >= 2500);
  await page.close();
});

test('on a phone, upright and on its side: the picture at 4:3 as large as it fits; display modes, mute, fullscreen',
     async () => {
  const { page, link } = await openLinked('/?test#' + kCode, { viewport: kPhone });
  link.send(remoteInput(2));
  link.send(frame(1, 0, everyRow(3)));
  await host.packet('ack', link);
  const box = () => page.$eval('#view', (v) => {
    const r = v.getBoundingClientRect();
    return { width: r.width, height: r.height, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  });
  const upright = await box();
  assert.ok(upright.width >= 370 && Math.abs(upright.width * 3 - upright.height * 4) <= 4, JSON.stringify(upright));
  await page.setViewport({ ...kPhone, width: 844, height: 390, isLandscape: true });
  await pageWaitFor(page, () => document.getElementById('view').getBoundingClientRect().height >= 300, 5000,
                    'the picture to fill the height on its side');
  const side = await box();
  assert.ok(Math.abs(side.width * 3 - side.height * 4) <= 4 && side.bottom <= 390 && side.right <= 844, JSON.stringify(side));
  const pad = await page.$eval('#pad-right', (p) => p.getBoundingClientRect().left);
  assert.ok(pad >= side.right - 1, 'the keys overlap the picture');

  await page.keyboard.press('F9');
  assert.equal(await page.$eval('#stage', (s) => s.dataset.display), 'smooth');
  await page.keyboard.press('F9');
  assert.equal(await page.$eval('#stage', (s) => s.dataset.display), 'crt');
  await page.click('#mute');
  assert.match(await page.title(), /\(muted\)$/);
  assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
  const fullscreen = await page.evaluate(() => ({ can: document.fullscreenEnabled,
                                                 shown: !document.getElementById('fullscreen').hidden }));
  assert.equal(fullscreen.shown, fullscreen.can);
  // The keys the game plays with never reach the host as another key's.
  assert.ok(!link.packets.some((p) => p.kind === 'key'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A page from a LAN address is no secure context: no service worker, no
// AudioWorklet. The page needs none of them. The case runs in a network
// namespace of its own, where a veth pair gives a LAN address any machine
// has (root can make one, as in CI); else on this machine's own LAN address.
const kLanCase = 'from a LAN address, in no secure context: the page joins, draws and starts its sound from a tap';
const kSpaceAddress = '10.213.77.1';
test(kLanCase, { timeout: 60000 }, async (t) => {
  const inSpace = process.env.JOINER_LAN_ADDRESS;
  if (inSpace) {
    await joinFromLan(inSpace);
    return;
  }
  const space = makeSpace();
  if (space) {
    try {
      const child = spawnSync('ip', ['netns', 'exec', space, process.execPath, '--test', `--test-name-pattern=${kLanCase}`,
                                     fileURLToPath(import.meta.url)],
                              { env: childEnv(), encoding: 'utf8',
                                timeout: 50000 });
      const said = `${child.stdout}${child.stderr}`;
      assert.equal(child.status, 0, said);
      assert.match(said, /# pass 1\b/, said);
    } finally {
      spawnSync('ip', ['netns', 'del', space]);
    }
    return;
  }
  const lan = Object.values(networkInterfaces()).flat().find((a) => a && a.family === 'IPv4' && !a.internal);
  if (!lan) {
    t.skip('no network namespace can be made here (it takes root) and this machine has no IPv4 address but loopback');
    return;
  }
  await joinFromLan(lan.address);
});

// This file's own environment for its run in the namespace, less the marks
// of the runner above, under which a test file runs no files of its own.
function childEnv() {
  const env = { ...process.env, JOINER_LAN_ADDRESS: kSpaceAddress };
  delete env.NODE_TEST_CONTEXT;
  return env;
}

// A namespace with loopback and a veth pair of its own, the first end at
// kSpaceAddress; null where none can be made.
function makeSpace() {
  if (!process.getuid || process.getuid() !== 0) return null;
  const space = `joiner-lan-${process.pid}`;
  const steps = [['netns', 'add', space], ['-n', space, 'link', 'set', 'lo', 'up'],
                 ['-n', space, 'link', 'add', 'lan0', 'type', 'veth', 'peer', 'name', 'lan1'],
                 ['-n', space, 'addr', 'add', `${kSpaceAddress}/24`, 'dev', 'lan0'],
                 ['-n', space, 'link', 'set', 'lan0', 'up'], ['-n', space, 'link', 'set', 'lan1', 'up']];
  for (const step of steps) {
    if (spawnSync('ip', step).status !== 0) {
      spawnSync('ip', ['netns', 'del', space]);
      return null;
    }
  }
  return space;
}

async function joinFromLan(address) {
  const far = new TestHost();
  await far.start(address);
  try {
    const { page, link } = await openLinked('/?test#' + kCode, { viewport: kPhone, on: far });
    assert.deepEqual(await page.evaluate(() => ({ secure: window.isSecureContext, worker: 'serviceWorker' in navigator })),
                     { secure: false, worker: false });
    link.send(frame(1, 0, everyRow(5)));
    await far.packet('ack', link);
    await page.touchscreen.tap(200, 200);
    await pageWaitFor(page, () => document.getElementById('sound-hint').hidden, 5000, 'the sound to start');
    link.send(tone(5000, 100, 880));
    await pageWaitFor(page, () => window.pageTest.tones.length > 0, 5000, 'the tone');
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    await far.close();
  }
}
