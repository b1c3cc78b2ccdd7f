// A page whose program's WebAssembly is missing or damaged tells the player so
// in plain words, and never shows the toolchain's own abort text.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launch, pageWaitFor, serve, webDir } from './browser.js';

let site, chromium;
// Closed after the browser, whose service worker may still be fetching from them.
const servers = [];
before(async () => {
  site = mkdtempSync(path.join(tmpdir(), 'page-broken-'));
  cpSync(webDir, site, { recursive: true, filter: (file) => !file.endsWith('.wasm') });
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  for (const server of servers) await server.close();
  if (site) rmSync(site, { recursive: true, force: true });
});

const kCases = [
  { what: 'missing', pages: {}, message: 'The game could not be loaded: a file is missing. Reload to try again.' },
  { what: 'damaged', pages: { '/rally.wasm': 'not a program' },
    message: 'The game could not be loaded: a file is damaged. Reload to try again.' },
];

for (const { what, pages, message } of kCases) {
  test(`a ${what} rally.wasm gives the player's message`, { timeout: 30000 }, async () => {
    const server = await serve([site], pages);
    servers.push(server);
    const page = await chromium.browser.newPage();
    try {
      await page.goto(`${server.origin}/index.html`);
      await pageWaitFor(page, () => !document.getElementById('message').hidden, 10000, 'the message');
      // Time for a later abort to replace the message, were it allowed to.
      await new Promise((resolve) => setTimeout(resolve, 500));
      const shown = await page.evaluate(() => ({
        message: document.getElementById('message').textContent,
        view: document.getElementById('view').hidden,
        text: document.body.innerText,
      }));
      assert.equal(shown.message, message);
      assert.ok(shown.view, 'the game view is still shown');
      assert.doesNotMatch(shown.text, /ASSERTIONS|Aborted/);
    } finally {
      await page.close();
    }
  });
}
