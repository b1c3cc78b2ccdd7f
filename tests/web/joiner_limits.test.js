// The browser door's limits as a stranger meets them, each tried once against
// a real `rally --host` from a real Chromium (or, where no browser can send
// it, a plain WebSocket client), with the answer it gets: a name that is not
// the host's (DNS rebinding) refused; an upgrade from another site's page, or
// with no Origin, refused; a request head over 8 KB answered 431; a message
// longer than any joiner packet ends the link, and the page says the link was
// lost; a full host (the player and 8 watchers) shows its words on one more
// page. The door's own answers on plain sockets are tests/net/web_door_test.cpp's.
// Skipped where the host serves no page (a build without its browser door).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer, request } from 'node:http';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { WebSocket } from 'ws';
import { launch, pageWaitFor, sourceDir } from './browser.js';

const rally = process.env.RALLY || path.join(sourceDir, 'build/default/rally/rally');
// Names a rebinding attacker's DNS would point at the host; Chromium is told
// they are 127.0.0.1, as such a DNS would answer.
const kForeignNames = ['evil.example', 'localhost.evil.example'];
const kWatchers = 8;

const folders = [];
const hosts = [];
async function startHost() {
  const dir = mkdtempSync(path.join(tmpdir(), 'joiner-limits-'));
  folders.push(dir);
  writeFileSync(path.join(dir, 'script'), '60000 close\n');
  const host = spawn(rally, ['--host', '0'], { cwd: dir, env: { ...process.env, HEADLESS_SCRIPT: 'script', HEADLESS_OUT: 'out' },
                                              stdio: ['ignore', 'pipe', 'pipe'] });
  hosts.push(host);
  host.out = '';
  host.stdout.on('data', (d) => (host.out += d));
  host.stderr.on('data', (d) => (host.out += d));
  const until = Date.now() + 10000;
  let found;
  while (!(found = /hosting on port (\d+), join code ([\w-]+)/.exec(host.out))) {
    if (Date.now() > until) throw new Error(`no host: ${host.out}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  host.port = Number(found[1]);
  host.code = found[2];
  host.origin = `http://127.0.0.1:${host.port}`;
  return host;
}

function statusOf(port) {
  return new Promise((resolve) => {
    const asked = request({ host: '127.0.0.1', port, path: '/', timeout: 2000 }, (answer) => {
      answer.resume();
      resolve(answer.statusCode);
    });
    asked.on('error', () => resolve(null));
    asked.on('timeout', () => { asked.destroy(); resolve(null); });
    asked.end();
  });
}

let chromium;
let host;
let elsewhere;  // another site's server, whose page tries the host's WebSocket
before(async () => {
  chromium = await launch([`--host-resolver-rules=${kForeignNames.map((n) => `MAP ${n} 127.0.0.1`).join(', ')}`]);
  host = await startHost();
  elsewhere = createServer((_, answer) => answer.writeHead(200, { 'Content-Type': 'text/html' }).end('<p>elsewhere</p>'));
  await new Promise((resolve) => elsewhere.listen(0, '127.0.0.1', resolve));
});
after(async () => {
  await chromium?.close();
  for (const child of hosts) child.kill();
  elsewhere?.close();
  for (const dir of folders) rmSync(dir, { recursive: true, force: true });
});

async function openPage(url) {
  const page = await chromium.browser.newPage();
  const response = await page.goto(url);
  return { page, response };
}

// A joiner's hello (docs/network.md "The packets"), with the code shown less its dashes.
function hello(code) {
  return Buffer.concat([Buffer.from([1, 0, 0, 0, 0]), Buffer.from('VPnp'), Buffer.from([2, 0]),
                        Buffer.from(code.replace(/-/g, ''), 'latin1'), Buffer.alloc(8)]);
}

// A plain WebSocket client's first answer: the host's first packet's kind
// (and a welcome's role: 1 the second player, 2 a watcher), or the HTTP
// status of a refused upgrade.
function plainJoin(target, { origin, localAddress } = {}) {
  return new Promise((resolve) => {
    const socket = new WebSocket(`ws://127.0.0.1:${target.port}/play`, { origin, localAddress });
    socket.on('open', () => socket.send(hello(target.code)));
    socket.on('message', (data) => resolve({ socket, kind: data[0], role: data[0] === 1 ? data[1] : null }));
    socket.on('unexpected-response', (_, answer) => resolve({ socket, status: answer.statusCode }));
    socket.on('error', (e) => resolve({ socket, error: String(e) }));
  });
}

const ended = (page) => page.evaluate(() => !document.getElementById('ended').hidden &&
                                            document.getElementById('ended').querySelector('.why').textContent);

const cases = [
  ...kForeignNames.map((name) => ({
    what: `a page asked for by the name ${name} (DNS rebinding)`,
    expected: { status: 403, body: 'this host does not answer to that name' },
    async tried() {
      const { page, response } = await openPage(`http://${name}:${host.port}/#${host.code}`);
      const answer = { status: response.status(), body: await page.evaluate(() => document.body.innerText.trim()) };
      await page.close();
      return answer;
    },
  })),
  {
    what: "another site's page opening the host's WebSocket",
    expected: { opened: false, nextJoinersRole: 1 },
    async tried() {
      const { page } = await openPage(`http://127.0.0.1:${elsewhere.address().port}/`);
      const opened = await page.evaluate((url) => new Promise((resolve) => {
        const socket = new WebSocket(url);
        socket.onopen = () => resolve(true);
        socket.onclose = () => resolve(false);
      }), `ws://127.0.0.1:${host.port}/play`);
      await page.close();
      // The seat stays free: the next joiner is the second player.
      const next = await plainJoin(host, { origin: host.origin, localAddress: '127.0.0.20' });
      next.socket.close();
      return { opened, nextJoinersRole: next.role };
    },
  },
  {
    what: 'an upgrade with no Origin (a plain socket; a browser always sends one)',
    expected: { status: 403 },
    async tried() {
      const { socket, status } = await plainJoin(host);
      socket.terminate();
      return { status };
    },
  },
  {
    what: 'a request head over 8 KB from the page',
    expected: { status: 431 },
    async tried() {
      const { page } = await openPage(`${host.origin}/`);
      const status = await page.evaluate(async () => (await fetch('/', { headers: { 'X-Long': 'a'.repeat(9000) } })).status);
      await page.close();
      return { status };
    },
  },
  {
    what: 'a WebSocket message longer than any joiner packet',
    expected: { state: 'lost', words: 'the link to the host was lost' },
    async tried() {
      const { page } = await openPage(`${host.origin}/?test#${host.code}`);
      await pageWaitFor(page, () => window.pageTest.states.at(-1)?.state === 'joined', 10000, 'the welcome');
      await page.evaluate(() => window.pageTest.joiner.socket.send(new Uint8Array(4096)));
      await pageWaitFor(page, () => window.pageTest.states.at(-1).state !== 'joined', 5000, 'the link ended');
      const answer = await page.evaluate(() => window.pageTest.states.at(-1));
      await page.close();
      return answer;
    },
  },
  {
    what: 'one more page on a full host (the player and 8 watchers)',
    expected: { seated: kWatchers + 1, words: 'the host has no room for another joiner' },
    async tried() {
      // A host of its own: the lost page above holds its seat for a while.
      const full = await startHost();
      const seats = [];
      for (let i = 0; i <= kWatchers; ++i)
        seats.push(await plainJoin(full, { origin: full.origin, localAddress: `127.0.0.${2 + i}` }));
      const { page } = await openPage(`${full.origin}/?test#${full.code}`);
      await pageWaitFor(page, () => !document.getElementById('ended').hidden, 10000, 'the refusal');
      const answer = { seated: seats.filter((s) => s.kind === 1).length, words: await ended(page) };
      assert.deepEqual(seats.map((s) => s.role), [1, ...new Array(kWatchers).fill(2)]);
      await page.close();
      for (const seat of seats) seat.socket.terminate();
      full.kill();
      return answer;
    },
  },
];

test("the browser door's limits, each tried once", { timeout: 120000 }, async (t) => {
  if ((await statusOf(host.port)) !== 200) {
    t.skip('this rally serves no joiner page');
    return;
  }
  for (const c of cases) {
    await t.test(c.what, async () => assert.deepEqual(await c.tried(), c.expected));
  }
});
