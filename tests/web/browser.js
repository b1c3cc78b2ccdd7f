// What the browser tests share: a static server for build/web on a free port of
// 127.0.0.1, Debian's Chromium driven headless by puppeteer-core in a fresh
// profile, and polling with a time limit.
import { createServer } from 'node:http';
import { after, before } from 'node:test';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { shotColours } from './headless.js';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');
export const webDir = process.env.WEB_DIR || path.join(sourceDir, 'build/web');

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.png': 'image/png', '.md': 'text/markdown',
};

function readFrom(roots, name) {
  for (const root of roots) {
    const file = path.join(root, path.normalize(name));
    try {
      if (file.startsWith(root) && statSync(file).isFile()) return { file, body: readFileSync(file) };
    } catch {
      // not in this folder
    }
  }
  return null;
}

// Serves the first of `roots` that has the file, on 127.0.0.1 at a port the
// system picks; `pages` maps extra names to generated text.
export async function serve(roots = [webDir], pages = {}) {
  const server = createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (name === '/') name = '/index.html';
    const found = pages[name] !== undefined ? { file: name, body: pages[name] } : readFrom(roots, name);
    if (!found) {
      response.writeHead(404).end();
      return;
    }
    const { file, body } = found;
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, close: () => new Promise((resolve) => server.close(resolve)) };
}

export async function launch(extraArgs = []) {
  const profile = mkdtempSync(path.join(tmpdir(), 'page-chromium-'));
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', `--user-data-dir=${profile}`, ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Polls `probe` (a function run in the page) until it gives a truthy value.
// The build served and a browser started before a file's tests, both closed
// after them; `session.server` and `session.chromium` once started.
export function servedToABrowser() {
  const session = {};
  before(async () => {
    session.server = await serve();
    session.chromium = await launch();
  });
  after(async () => {
    await session.chromium?.close();
    await session.server?.close();
  });
  return session;
}

export async function pageWaitFor(page, probe, timeoutMs, what, ...args) {
  try {
    const handle = await page.waitForFunction(probe, { timeout: timeoutMs, polling: 20 }, ...args);
    return await handle.jsonValue();
  } catch (e) {
    throw new Error(`gave up waiting for ${what} after ${timeoutMs} ms`);
  }
}

// Opens `file` with the test hooks on; page errors fail the test, and the
// lines the program writes to standard error are kept (page.stderr).
// `before` runs in the page before its own scripts, `afterLoad` as soon as it
// has loaded; `viewport` is puppeteer's, a desktop's by default; `tap` keeps
// what the page's sound puts out (Sound.keptSamples).
export async function openProgram(browser, origin, file, { before, afterLoad, viewport, tap } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport || { width: 1024, height: 800 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.stderr = [];
  page.on('console', (message) => message.type() === 'error' && page.stderr.push(message.text()));
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(`${origin}/${file}?test${tap ? '&tap' : ''}`);
  if (afterLoad) await afterLoad(page);
  await pageWaitFor(page, () => window.pageTest && window.pageTest.firstPictureMs !== null, 20000,
                    'the first picture');
  page.errors = errors;
  return page;
}

// Polls until the canvas shows `shot` (from readIndexedPng) exactly. The page
// compares only when a new picture was shown, so the polling barely slows it.
export async function waitForPicture(page, shot, timeoutMs, what) {
  await page.evaluate((rgb, width, height) => {
    const expected = new Uint32Array(width * height);
    const bytes = new Uint8Array(expected.buffer);
    for (let i = 0; i < width * height; ++i) bytes.set([rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 255], i * 4);
    window.testExpected = { expected, width, height, frames: -1, differ: -1 };
  }, shotColours(shot), shot.width, shot.height);
  const matches = () => {
    const want = window.testExpected;
    const frames = window.pageTest.frames.length;
    if (frames === want.frames) return false;
    want.frames = frames;
    const canvas = document.getElementById('screen');
    if (canvas.width !== want.width || canvas.height !== want.height) return false;
    const data = canvas.getContext('2d').getImageData(0, 0, want.width, want.height).data;
    const shown = new Uint32Array(data.buffer);
    want.differ = 0;
    for (let i = 0; i < shown.length; ++i) if (shown[i] !== want.expected[i]) ++want.differ;
    return want.differ === 0;
  };
  try {
    await page.waitForFunction(matches, { timeout: timeoutMs, polling: 'raf' });
  } catch {
    const differ = await page.evaluate(() => window.testExpected.differ);
    throw new Error(`${what}: the canvas never matched the headless shot (${differ} pixels differ at the end)`);
  }
}
