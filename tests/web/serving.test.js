// The pages as a player hosts them: from a folder below the site's root, on a
// plain static server (Python's), with nothing but the built files. The page's
// modules, the program and the tests' tap on the sound are all found, and the delay file
// is stored under the key the pages have always used.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launch, openProgram, pageWaitFor, webDir } from './browser.js';
import { runHeadless } from './headless.js';

const kPacerScript = '500 shot ask\n10 text 250\n10 key Enter\n500 shot done\n';

let site, server, chromium;

// python3 -m http.server on a port the system picks, serving `root`.
function pythonServer(root) {
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`no server: ${seen}`)), 10000);
    child.stdout.on('data', (data) => {
      seen += data;
      const port = /port (\d+)/.exec(seen);
      if (!port) return;
      clearTimeout(timer);
      resolve({ origin: `http://127.0.0.1:${port[1]}`, close: () => child.kill() });
    });
    child.on('error', reject);
  });
}

before(async () => {
  site = mkdtempSync(path.join(tmpdir(), 'page-site-'));
  mkdirSync(path.join(site, 'games'));
  symlinkSync(webDir, path.join(site, 'games', 'vantropong'));
  server = await pythonServer(site);
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  server?.close();
  if (site) rmSync(site, { recursive: true, force: true });
});

test('pacer from a sub-path of a plain static server: its modules, its sound and its stored file',
     { timeout: 60000 }, async () => {
  const onDisk = runHeadless('pacer', kPacerScript);
  const bytes = onDisk.file('delay.txt').toString('latin1');
  onDisk.remove();

  const page = await openProgram(chromium.browser, server.origin, 'games/vantropong/pacer.html', { tap: true });
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await pageWaitFor(page, () => window.pageTest.screenText().includes('What delay do you prefer'), 10000,
                    "pacer's question");
  await page.keyboard.type('250');
  await pageWaitFor(page, () => window.pageTest.host.sound.tap !== undefined, 5000, 'the tap on the sound');
  await page.keyboard.press('Enter');
  await pageWaitFor(page, () => !document.getElementById('ended').hidden, 5000, 'the end of pacer');
  assert.equal(await page.evaluate(() => localStorage.getItem('vantropong:delay.txt')), bytes);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(consoleErrors, []);
  await page.close();
});
