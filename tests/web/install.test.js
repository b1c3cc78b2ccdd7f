// The pages as an installed app: the manifest both pages link, with its icons
// decoding at their sizes and the pages' own icon; the guide's page, tables
// and pictures; and play with no network after one visit, from a folder below
// a plain static server's root (the service worker's scope is its folder);
// a new build kept whole beside the old one and taking over only when no page
// of the old one is open.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launch, openProgram, pageWaitFor, serve, sourceDir, webDir } from './browser.js';

let server, chromium;
// Servers are closed after the browser, whose service workers may still be
// fetching from them.
const servers = [];
before(async () => {
  server = await serve();
  servers.push(server);
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  for (const each of servers) await each.close();
});

// How an image at `url` decodes in the page: its size, or null.
function decodedSize(page, url) {
  return page.evaluate((src) => new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
    image.onerror = () => resolve(null);
    image.src = src;
  }), url);
}

test('both pages link one manifest, whose fields and icons an install needs', { timeout: 60000 }, async () => {
  const links = [];
  for (const file of ['index.html', 'pacer.html']) {
    const page = await openProgram(chromium.browser, server.origin, file);
    links.push(await page.evaluate(() => ({
      manifest: document.querySelector('link[rel=manifest]')?.href,
      icon: document.querySelector('link[rel=icon]')?.href,
    })));
    await page.close();
  }
  assert.equal(links[0].manifest, `${server.origin}/manifest.webmanifest`);
  assert.deepEqual(links[1], links[0]);

  const page = await chromium.browser.newPage();
  await page.goto(`${server.origin}/guide/index.html`);
  const manifest = await page.evaluate(async (url) => (await fetch(url)).json(), links[0].manifest);
  const resolved = (relative) => new URL(relative, links[0].manifest).href;
  assert.equal(manifest.name, 'VantroPong');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, `short name "${manifest.short_name}"`);
  assert.equal(resolved(manifest.start_url), `${server.origin}/index.html`);
  assert.equal(resolved(manifest.scope), `${server.origin}/`);
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), `display "${manifest.display}"`);
  assert.match(manifest.orientation, /^landscape/);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);

  const sizes = manifest.icons.map((icon) => icon.sizes).sort();
  assert.deepEqual(sizes, ['192x192', '512x512']);
  for (const icon of manifest.icons) {
    const [width, height] = icon.sizes.split('x').map(Number);
    assert.deepEqual(await decodedSize(page, resolved(icon.src)), { width, height }, icon.src);
  }
  const favicon = await decodedSize(page, links[0].icon);
  assert.ok(favicon && favicon.width > 0, `the pages' icon ${links[0].icon} decodes`);
  await page.close();
});

test("the guide's page, which both pages' \"How to play\" opens, shows its tables and pictures",
     { timeout: 60000 }, async () => {
  const guides = [];
  for (const file of ['index.html', 'pacer.html']) {
    const page = await openProgram(chromium.browser, server.origin, file);
    guides.push(await page.evaluate(() => [...document.querySelectorAll('a')]
      .find((a) => a.textContent === 'How to play')?.href));
    await page.close();
  }
  assert.equal(guides[0], `${server.origin}/guide/index.html`);
  assert.equal(guides[1], guides[0]);

  const page = await chromium.browser.newPage();
  const response = await page.goto(guides[0], { waitUntil: 'load' });
  assert.equal(response.status(), 200);
  const shown = await page.evaluate(() => ({
    tables: [...document.querySelectorAll('table')].map((t) => t.querySelector('th')?.textContent),
    pictures: [...document.images].map((image) => ({ src: image.src, width: image.naturalWidth })),
    text: document.body.textContent,
  }));
  assert.ok(shown.tables.length > 0, 'no table on the guide page');
  assert.ok(shown.tables.every((heading) => heading), 'a table without its heading row');
  assert.ok(shown.pictures.length > 0);
  for (const picture of shown.pictures) assert.ok(picture.width > 0, `${picture.src} does not load`);
  // The browser's part is there, the desktop's set-up is not.
  assert.match(shown.text, /offline/i);
  assert.doesNotMatch(shown.text, /--no-pause|\$XDG_DATA_HOME/);
  await page.close();
});

// python3 -m http.server on a port the system picks, serving `root`; stopping
// it ends every connection, which Node's server would keep alive.
function pythonServer(root) {
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  const ended = new Promise((resolve) => child.on('exit', resolve));
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`no server: ${seen}`)), 10000);
    child.stdout.on('data', (data) => {
      seen += data;
      const port = /port (\d+)/.exec(seen);
      if (!port) return;
      clearTimeout(timer);
      resolve({ origin: `http://127.0.0.1:${port[1]}`, stop: () => { child.kill(); return ended; } });
    });
    child.on('error', reject);
  });
}

test('after one visit, with the server stopped, both pages start and the guide opens', { timeout: 90000 }, async () => {
  const site = mkdtempSync(path.join(tmpdir(), 'page-site-'));
  mkdirSync(path.join(site, 'games'));
  symlinkSync(webDir, path.join(site, 'games', 'vantropong'));
  const python = await pythonServer(site);
  const offline = await launch();
  try {
    const base = `${python.origin}/games/vantropong`;
    const visit = await openProgram(offline.browser, base, 'pacer.html');
    const scope = await pageWaitFor(visit, () => navigator.serviceWorker.ready.then((r) => r.scope), 30000,
                                    'the service worker to keep the files');
    assert.equal(scope, `${base}/`);
    await visit.close();
    await python.stop();

    const rally = await openProgram(offline.browser, base, 'index.html');
    const noNetwork = await rally.evaluate(() => fetch('nothing-kept').then(() => false, () => true));
    assert.ok(noNetwork, 'the server still answers');
    await pageWaitFor(rally, () => window.pageTest.clock.now() > 1000, 10000, 'the game to run');
    assert.deepEqual(rally.errors, []);
    await rally.close();

    const pacer = await openProgram(offline.browser, base, 'pacer.html');
    await pageWaitFor(pacer, () => window.pageTest.screenText().includes('What delay do you prefer'), 10000,
                      "pacer's question");
    await pacer.close();

    const guide = await offline.browser.newPage();
    await guide.goto(`${base}/guide/index.html`);
    assert.ok(await guide.evaluate(() => document.querySelectorAll('table').length > 0));
    await guide.close();
  } finally {
    await offline.close();
    await python.stop();
    rmSync(site, { recursive: true, force: true });
  }
});

// The version's cache of the page's service worker, and what it answers for
// page.css.
function keptBuild(page) {
  return page.evaluate(async () => ({
    caches: await caches.keys(),
    css: await (await fetch('page.css')).text(),
  }));
}

test('a new build is kept whole under a cache of its own, and used once no page of the old one is open',
     { timeout: 90000 }, async () => {
  const site = mkdtempSync(path.join(tmpdir(), 'page-builds-'));
  cpSync(webDir, site, { recursive: true, dereference: true });
  const builds = await serve([site]);
  servers.push(builds);
  try {
    const first = await openProgram(chromium.browser, builds.origin, 'pacer.html');
    await pageWaitFor(first, () => navigator.serviceWorker.ready.then(() => true), 30000, 'the first build kept');
    await first.close();
    const old = await openProgram(chromium.browser, builds.origin, 'pacer.html');
    await pageWaitFor(old, () => navigator.serviceWorker.controller !== null, 5000, 'the service worker');
    const before = await keptBuild(old);
    assert.equal(before.caches.length, 1);

    // The next build: one file changed, and its service worker made anew by the build's own step.
    appendFileSync(path.join(site, 'page.css'), '/* the next build */\n');
    execFileSync('cmake', [`-DDIR=${site}`, `-DTEMPLATE=${sourceDir}/platform/web/page/service_worker.js.in`,
                           `-DOUTPUT=${site}/service_worker.js`, '-P', `${sourceDir}/cmake/offline_cache.cmake`]);
    await old.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await pageWaitFor(old, () => navigator.serviceWorker.getRegistration().then((r) => r.waiting !== null), 30000,
                      'the next build kept');
    const during = await keptBuild(old);
    assert.equal(during.caches.length, 2);
    assert.equal(during.css, before.css, 'an open page of the old build was given a file of the new one');
    await old.close();

    const next = await openProgram(chromium.browser, builds.origin, 'pacer.html');
    await pageWaitFor(next, (old) => caches.keys().then((names) => names.length === 1 && names[0] !== old), 10000,
                      "the old build's cache to go", before.caches[0]);
    const after = await keptBuild(next);
    assert.match(after.css, /the next build/);
    assert.deepEqual(next.errors, []);
    await next.close();
  } finally {
    rmSync(site, { recursive: true, force: true });
  }
});

test("a build that takes over deletes its folder's caches kept under the caches' old name, and no other folder's",
     { timeout: 60000 }, async () => {
  // A page of the same origin that starts no service worker plants what a
  // player of a build from before the caches' rename still holds.
  const builds = await serve([webDir], { '/plant.html': '<!doctype html><title>plant</title>' });
  servers.push(builds);
  const stranded = 'vantro-offline:/:0123456789abcdef';
  const elsewhere = 'vantro-offline:/elsewhere/:0123456789abcdef';
  const plant = await chromium.browser.newPage();
  await plant.goto(`${builds.origin}/plant.html`);
  await plant.evaluate(async (names) => {
    for (const name of names) await (await caches.open(name)).put('page.css', new Response('/* a stranded copy */'));
  }, [stranded, elsewhere]);
  await plant.close();

  const page = await openProgram(chromium.browser, builds.origin, 'pacer.html');
  await pageWaitFor(page, () => navigator.serviceWorker.ready.then(() => true), 30000, 'the build kept');
  await pageWaitFor(page, (name) => caches.keys().then((names) => !names.includes(name)), 10000,
                    'the stranded copy to go', stranded);
  const names = await page.evaluate(() => caches.keys());
  assert.equal(names.length, 2, names.join(', '));
  assert.ok(names.includes(elsewhere), "another folder's cache went");
  assert.ok(names.some((name) => name.startsWith('offline-build:/:')), names.join(', '));
  await page.close();
});

// Damages the kept copies of the build: rally.wasm cut to its first KB, and
// the game's page (under its own name and as the folder) cut in half.
function damageKept(page) {
  return page.evaluate(async () => {
    const name = (await caches.keys()).find((each) => each.startsWith('offline-build:'));
    const cache = await caches.open(name);
    const wasm = await (await cache.match('rally.wasm')).arrayBuffer();
    await cache.put('rally.wasm', new Response(wasm.slice(0, 1024), { headers: { 'Content-Type': 'application/wasm' } }));
    const html = await (await cache.match('index.html')).text();
    for (const key of ['index.html', './']) {
      await cache.put(key, new Response(html.slice(0, html.length / 2), { headers: { 'Content-Type': 'text/html' } }));
    }
    return name;
  });
}

test('a damaged rally.wasm and a cut-off index.html in the cache give way to whole ones at the next load',
     { timeout: 60000 }, async () => {
  const server = await serve();
  servers.push(server);
  const visit = await openProgram(chromium.browser, server.origin, 'pacer.html');
  await pageWaitFor(visit, () => navigator.serviceWorker.ready.then(() => true), 30000, 'the build kept');
  const name = await damageKept(visit);
  await visit.close();

  for (const file of ['index.html', '']) {
    const page = await openProgram(chromium.browser, server.origin, file);
    await pageWaitFor(page, () => window.pageTest.clock.now() > 1000, 10000, `the game to run from /${file}`);
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'not answered by the worker');
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  const kept = await chromium.browser.newPage();
  await kept.goto(`${server.origin}/guide/index.html`);
  const sizes = await kept.evaluate(async (cacheName) => {
    const cache = await caches.open(cacheName);
    const size = async (file) => (await (await cache.match(`${location.origin}/${file}`)).arrayBuffer()).byteLength;
    return { wasm: await size('rally.wasm'), html: await size('index.html'), folder: await size('') };
  }, name);
  await kept.close();
  const html = readFileSync(path.join(webDir, 'index.html')).length;
  assert.deepEqual(sizes, { wasm: readFileSync(path.join(webDir, 'rally.wasm')).length, html, folder: html });
});
