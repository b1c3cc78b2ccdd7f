// The delay file in the browser: what pacer's page stores, rally's page reads at
// its next start; stored text read as UTF-8; blocked storage; a hidden tab; a
// page that cannot load.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openProgram, pageWaitFor, waitForPicture, servedToABrowser } from './browser.js';
import { runHeadless } from './headless.js';

const kPacerScript = '500 shot ask\n10 text 250\n10 key Enter\n500 shot done\n';
const kMenuScript = '12500 shot prompt\n10 text Ada\n10 key Enter\n300 shot greeting\n10 key Space\n3000 shot menu\n';
const kStorageKey = 'vantropong:delay.txt';

const session = servedToABrowser();

// Storage refused, as a private window or a blocked site gives it.
function blockStorage() {
  Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('The user denied storage', 'SecurityError'); },
  });
}

function screenText(page) {
  return page.evaluate(() => window.pageTest.screenText());
}

async function typeDelay(page) {
  await pageWaitFor(page, () => window.pageTest.screenText().includes('What delay do you prefer'), 10000,
                    "pacer's question");
  await page.keyboard.type('250');
  await page.keyboard.press('Enter');
}

async function toTheMenu(page, menuShot) {
  await pageWaitFor(page, () => window.pageTest.screenText !== undefined, 1000, 'the test hooks');
  await pageWaitFor(page, () => window.pageTest.clock.now() > 9000, 20000, 'the end of the intro');
  await waitForPicture(page, menuShot.prompt, 20000, 'the name prompt');
  await page.keyboard.type('Ada');
  await page.keyboard.press('Enter');
  await waitForPicture(page, menuShot.greeting, 5000, 'the greeting');
  await page.keyboard.press('Space');
  await waitForPicture(page, menuShot.menu, 10000, 'the main menu');
}

function menuShots(delayFile) {
  const run = runHeadless('rally', kMenuScript, { delayFile });
  const shots = { prompt: run.shot('prompt'), greeting: run.shot('greeting'), menu: run.shot('menu') };
  run.remove();
  return shots;
}

test("pacer's page stores 250 as the file on disk, rally's page then runs with it", { timeout: 90000 }, async () => {
  const onDisk = runHeadless('pacer', kPacerScript);
  const bytes = onDisk.file('delay.txt').toString('latin1');
  onDisk.remove();

  const pacer = await openProgram(session.chromium.browser, session.server.origin, 'pacer.html');
  await typeDelay(pacer);
  await pageWaitFor(pacer, () => !document.getElementById('ended').hidden, 5000, 'the end of pacer');
  assert.equal(await pacer.evaluate(() => document.getElementById('again').textContent), 'Set the speed again');
  assert.equal(await pacer.evaluate((key) => localStorage.getItem(key), kStorageKey), bytes);
  assert.deepEqual(pacer.errors, []);
  await pacer.close();

  const rally = await openProgram(session.chromium.browser, session.server.origin, 'index.html');
  await toTheMenu(rally, menuShots('250\r\n'));
  assert.match(await rally.evaluate(() => document.title), /VantroPong/);
  await rally.close();
});

// Byte by byte, "ıİİ" would be read as the delay 100.
test('the stored delay file reaches rally as its UTF-8 bytes, as the desktop reads the file', { timeout: 60000 },
     async () => {
  const rally = await openProgram(session.chromium.browser, session.server.origin, 'index.html', {
    before: `localStorage.setItem(${JSON.stringify(kStorageKey)}, 'ıİİ');`,
  });
  await toTheMenu(rally, menuShots(Buffer.from('ıİİ', 'utf8')));
  assert.equal(await rally.evaluate((key) => localStorage.getItem(key), kStorageKey), 'ıİİ');
  await rally.close();
});

test('blocked storage: pacer reports the failed write and loses nothing, rally starts with 400',
     { timeout: 90000 }, async () => {
  const headless = runHeadless('pacer', kPacerScript, { delayFile: 'folder' });
  const report = headless.text('final');
  headless.remove();

  const pacer = await openProgram(session.chromium.browser, session.server.origin, 'pacer.html', { before: blockStorage });
  await typeDelay(pacer);
  await pageWaitFor(pacer, () => window.pageTest.screenText().includes('Path/File access error'), 5000,
                    'the error report');
  assert.equal(await screenText(pacer), report);
  await pacer.keyboard.press('Space');
  await pageWaitFor(pacer, () => !document.getElementById('ended').hidden, 5000, 'the end of pacer');
  await pacer.close();

  const rally = await openProgram(session.chromium.browser, session.server.origin, 'index.html', { before: blockStorage });
  await toTheMenu(rally, menuShots(undefined));
  await rally.close();
});

test("a hidden tab stops the program's clock", { timeout: 30000 }, async () => {
  const page = await openProgram(session.chromium.browser, session.server.origin, 'pacer.html');
  const other = await session.chromium.browser.newPage();
  await other.bringToFront();
  await pageWaitFor(page, () => document.visibilityState === 'hidden', 5000, 'the tab to be hidden');
  const hiddenAt = await page.evaluate(() => ({ clock: window.pageTest.clock.now(), real: performance.now() }));
  await pageWaitFor(page, (real) => performance.now() - real > 500, 5000, 'half a second', hiddenAt.real);
  const stillHidden = await page.evaluate(() => window.pageTest.clock.now());
  await page.bringToFront();
  await pageWaitFor(page, () => document.visibilityState === 'visible', 5000, 'the tab to be shown');
  const shownAt = await page.evaluate(() => window.pageTest.clock.now());
  assert.equal(stillHidden, hiddenAt.clock);
  assert.ok(shownAt - hiddenAt.clock < 100, `the clock moved ${shownAt - hiddenAt.clock} ms while hidden`);
  await pageWaitFor(page, (from) => window.pageTest.clock.now() > from + 50, 5000, 'the clock to go on', shownAt);
  await other.close();
  await page.close();
});

test('a page whose program cannot load says so', { timeout: 30000 }, async () => {
  const page = await session.chromium.browser.newPage();
  // The earlier tests' visits left the files with the service worker, whose
  // own fetches no interception sees.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => (request.url().endsWith('.wasm') ? request.abort() : request.continue()));
  await page.goto(`${session.server.origin}/index.html`);
  await pageWaitFor(page, () => !document.getElementById('message').hidden, 10000, 'the message');
  assert.match(await page.evaluate(() => document.getElementById('message').textContent), /could not (start|be loaded)/);
  await page.close();
});
