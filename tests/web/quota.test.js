// The delay file is stored wherever its own key can be written: a site's
// storage filled to its quota by other keys, with room left for that key and
// the file only, still takes what pacer's page stores, and rally's page starts
// with it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openProgram, pageWaitFor, waitForPicture, servedToABrowser } from './browser.js';
import { runHeadless } from './headless.js';

const kPacerScript = '500 shot ask\n10 text 250\n10 key Enter\n500 shot done\n';
const kMenuScript = '12500 shot prompt\n10 text Ada\n10 key Enter\n300 shot greeting\n10 key Space\n3000 shot menu\n';
const kStorageKey = 'vantropong:delay.txt';

const session = servedToABrowser();

// Fills the storage to its quota with other keys, the room for `key` holding
// `text` kept back; then tells whether a key beside it (where a probe would go)
// still fits.
function fillAllBut(key, text) {
  localStorage.clear();
  localStorage.setItem(key, text);
  // Whole keys of a million characters while they fit, then one key grown to
  // the last character that fits.
  const chunk = 'x'.repeat(1 << 20);
  for (let i = 0; ; ++i) {
    try {
      localStorage.setItem(`another part ${i}`, chunk);
    } catch {
      break;
    }
  }
  let tail = '';
  for (let step = 1 << 20; step >= 1; step >>= 1) {
    try {
      localStorage.setItem('another part, the last', tail + chunk.slice(0, step));
      tail += chunk.slice(0, step);
    } catch {
      // past the quota: a shorter step
    }
  }
  localStorage.removeItem(key);
  try {
    localStorage.setItem(key + ':probe', '1');
    localStorage.removeItem(key + ':probe');
    return true;
  } catch {
    return false;
  }
}

test("a storage full of other keys still stores pacer's delay, and rally runs with it", { timeout: 120000 },
     async () => {
  const onDisk = runHeadless('pacer', kPacerScript);
  const bytes = onDisk.file('delay.txt').toString('latin1');
  onDisk.remove();
  const menu = runHeadless('rally', kMenuScript, { delayFile: bytes });
  const shots = { prompt: menu.shot('prompt'), greeting: menu.shot('greeting'), menu: menu.shot('menu') };
  menu.remove();

  const filler = await session.chromium.browser.newPage();
  await filler.goto(`${session.server.origin}/guide/index.html`);
  assert.equal(await filler.evaluate(fillAllBut, kStorageKey, bytes), false, 'the storage has room for a probe');
  await filler.close();

  const pacer = await openProgram(session.chromium.browser, session.server.origin, 'pacer.html');
  await pageWaitFor(pacer, () => window.pageTest.screenText().includes('What delay do you prefer'), 10000,
                    "pacer's question");
  await pacer.keyboard.type('250');
  await pacer.keyboard.press('Enter');
  await pageWaitFor(pacer, () => !document.getElementById('ended').hidden, 5000, 'the end of pacer');
  assert.doesNotMatch(await pacer.evaluate(() => window.pageTest.screenText()), /access error/);
  assert.equal(await pacer.evaluate((key) => localStorage.getItem(key), kStorageKey), bytes);
  await pacer.close();

  const rally = await openProgram(session.chromium.browser, session.server.origin, 'index.html');
  await pageWaitFor(rally, () => window.pageTest.clock.now() > 9000, 20000, 'the end of the intro');
  await waitForPicture(rally, shots.prompt, 20000, 'the name prompt');
  await rally.keyboard.type('Ada');
  await rally.keyboard.press('Enter');
  await waitForPicture(rally, shots.greeting, 5000, 'the greeting');
  await rally.keyboard.press('Space');
  await waitForPicture(rally, shots.menu, 10000, 'the main menu with the delay of 250');
  assert.deepEqual(rally.errors, []);
  await rally.close();
});
