// rally on a phone (390 x 844, touch, no keyboard): the name typed with the
// phone's keyboard as input events alone, the menu reached with taps and drawn
// as the headless backend draws it; the picture as large as the screen allows
// in both orientations; the on-screen keys held by fingers, two at once; a
// gamepad; and the mute button. pacer on a phone: only the keys it reads, its
// number typed with the phone's keyboard, and an end that offers both another
// run and the game.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch, openProgram, pageWaitFor, serve, waitForPicture } from './browser.js';
import { runHeadless } from './headless.js';
import { toneRuns } from './tones.js';

const kScript = `12500 shot prompt
10 text Ada
10 key Enter
300 shot greeting
10 key Space
3000 shot menu
`;
const kPortrait = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
const kLandscape = { ...kPortrait, width: 844, height: 390, isLandscape: true };
const kLeftColumn = 5;
const kRightColumn = 314;

let server, chromium, headless;
before(async () => {
  headless = runHeadless('rally', kScript);
  server = await serve();
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  await server?.close();
  headless?.remove();
});

// A stand-in for the Gamepad API, set before the page's scripts: no pad until
// the test plugs one in (window.testPad).
function fakeGamepads() {
  window.testPad = null;
  navigator.getGamepads = () => [window.testPad];
}

async function openPhone(options = {}) {
  const page = await openProgram(chromium.browser, server.origin, 'index.html', {
    tap: true,
    ...options,
    viewport: kPortrait,
  });
  page.cdp = await page.createCDPSession();
  return page;
}

async function centre(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
}

// The fingers on the screen now ([] for none), each { x, y, id }.
function fingers(page, points) {
  return page.cdp.send('Input.dispatchTouchEvent', {
    type: points.length ? (page.touching ? 'touchMove' : 'touchStart') : 'touchEnd',
    touchPoints: points,
  }).then(() => (page.touching = points.length > 0));
}

async function tap(page, selector) {
  const { x, y } = await centre(page, selector);
  await page.touchscreen.tap(x, y);
}

// The top row of the paddle in `column` of the program's screen, -1 for none:
// the run of one colour as long as a paddle (51 rows), which the court's
// colour around it is not.
function paddleTopIn(column) {
  const { memory, pixels } = window.pageTest.screen;
  const at = (row) => memory[pixels + row * 320 + column];
  for (let top = 0; top < 200;) {
    let end = top;
    while (end < 200 && at(end) === at(top)) ++end;
    if (end - top === 51) return top;
    top = end;
  }
  return -1;
}
const kCompare = {
  '<': (a, b) => a < b, '<=': (a, b) => a <= b, '>': (a, b) => a > b, '>=': (a, b) => a >= b, '=': (a, b) => a === b,
};

async function paddleTop(page, column) {
  return page.evaluate(`(${paddleTopIn})(${column})`);
}
// Polls until the paddle's top row `compare`s to `value`; gives the row.
async function waitForPaddle(page, column, compare, value, what, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const top = await paddleTop(page, column);
    if (top >= 0 && kCompare[compare](top, value)) return top;
    if (Date.now() > until) throw new Error(`gave up waiting for ${what}: the paddle is at ${top}`);
    await page.evaluate(() => new Promise(requestAnimationFrame));
  }
}

// Taps the picture, as "any key", until the serve shows the paddles.
async function tapToServe(page) {
  for (let tries = 0; tries < 20; ++tries) {
    await tap(page, '#stage');
    try {
      return await waitForPaddle(page, kLeftColumn, '=', 60, 'the serve', 1000);
    } catch {
      // not yet: tap again
    }
  }
  throw new Error('no serve');
}

// Types `text` as a phone keyboard that sends only input events does: a
// keydown of key code 229 at most, and the field's new value.
function typeByInput(page, values) {
  return page.evaluate((values) => {
    const field = document.activeElement;
    for (const value of values) {
      field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', keyCode: 229, bubbles: true }));
      field.value = value;
      field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
    }
  }, values);
}

async function toTheMenu(page) {
  await waitForPicture(page, headless.shot('prompt'), 30000, 'the name prompt');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'answer', 'the answer field has no focus');
  assert.equal(await page.evaluate(() => document.getElementById('type-hint').hidden), false);
  // "Ab", then autocorrect makes it "Ada": one Backspace and "da" for the program.
  await typeByInput(page, ['A', 'Ab', 'Ada']);
  await tap(page, '#pad-left [aria-label="Enter"]');
  await waitForPicture(page, headless.shot('greeting'), 5000, 'the greeting');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'answer', 'the field kept the focus');
  await tap(page, '#stage');
  await waitForPicture(page, headless.shot('menu'), 10000, 'the main menu');
}

test('rally on a phone: typed with its keyboard, played with taps, muted', { timeout: 120000 }, async () => {
  const page = await openPhone();
  // The on-screen keys are there, each named as the key it stands for.
  const labels = await page.$$eval('.pad:not([hidden]) button', (buttons) => buttons.map((b) => {
    const r = b.getBoundingClientRect();
    return { label: b.getAttribute('aria-label'), small: r.width < 48 || r.height < 48 };
  }));
  assert.deepEqual(labels.map((b) => b.label).sort(), ['2', '8', 'Down', 'Enter', 'Escape', 'P', 'Space', 'Up']);
  assert.deepEqual(labels.filter((b) => b.small), []);
  assert.equal(await page.evaluate(() => document.querySelector('details.keys').open), false);
  const portrait = await page.$eval('#view', (v) => v.getBoundingClientRect().width);
  assert.ok(portrait >= 370, `the picture is ${portrait} px wide`);

  await tap(page, '#mute');
  assert.match(await page.title(), /\(muted\)$/);
  assert.equal(await page.evaluate(() => document.getElementById('muted').hidden), false);

  await toTheMenu(page);
  // The intro's tones were asked for and played, in silence.
  const asked = await page.evaluate(() => window.pageTest.tones.filter((t) => t.hz > 0).length);
  assert.ok(asked >= 10, `the intro asked for ${asked} tones`);
  const { samples } = await page.evaluate(async () => {
    const { samples } = await window.pageTest.host.keptSamples();
    return { samples: Array.from(samples) };
  });
  assert.ok(samples.length > 48000, 'no output of the sound was kept');
  assert.deepEqual(toneRuns(Float32Array.from(samples), 48000), []);
  await tap(page, '#mute');
  assert.doesNotMatch(await page.title(), /muted/);

  await page.setViewport(kLandscape);
  await pageWaitFor(page, () => document.getElementById('view').getBoundingClientRect().height >= 360, 5000,
                    'the picture to fill the landscape height');
  const sides = await page.evaluate(() => ['pad-left', 'stage', 'pad-right'].map(
    (id) => {
    const { left, right } = document.getElementById(id).getBoundingClientRect();
    return { id, left, right };
  }));
  assert.ok(sides[0].right <= sides[1].left + 1 && sides[1].right <= sides[2].left + 1, JSON.stringify(sides));
  await page.setViewport(kPortrait);

  // One Player: the held Up button moves the paddle once, then again and
  // again as a held key repeats.
  await tap(page, '#pad-left [aria-label="Enter"]');
  await tapToServe(page);
  const low = await paddleTop(page, kLeftColumn);
  const up = await centre(page, '#pad-left [aria-label="Up"]');
  await fingers(page, [{ ...up, id: 1 }]);
  const first = await waitForPaddle(page, kLeftColumn, '<', 60, 'the first step up');
  const pressed = Date.now();
  await waitForPaddle(page, kLeftColumn, '<=', 10, 'the paddle to keep going up');
  assert.ok(first > 10, `one press took the paddle to ${first}`);
  assert.ok(Date.now() - pressed >= 400, 'the paddle went on before the repeat delay');
  await fingers(page, []);
  await pageWaitFor(page, () => window.pageTest.host.keys.held.size === 0, 2000, 'the key to be let go');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('rally on a tablet: two players, a finger each; a gamepad', { timeout: 120000 }, async () => {
  const page = await openPhone({ before: fakeGamepads });
  await waitForPicture(page, headless.shot('prompt'), 30000, 'the name prompt');
  await typeByInput(page, ['Ada']);
  await tap(page, '#pad-left [aria-label="Enter"]');
  await waitForPicture(page, headless.shot('greeting'), 5000, 'the greeting');
  await tap(page, '#stage');
  await waitForPicture(page, headless.shot('menu'), 10000, 'the main menu');
  await tap(page, '#pad-left [aria-label="Down"]');
  await tap(page, '#pad-left [aria-label="Enter"]');
  await pageWaitFor(page, () => document.activeElement.id === 'answer', 10000, 'the second name');
  await typeByInput(page, ['B', 'Bo']);
  // The phone keyboard's own Enter, a real key press into the field, ends the
  // answer and leaves the on-screen keys.
  await page.keyboard.press('Enter');
  await pageWaitFor(page, () => document.activeElement.id !== 'answer', 5000, 'the name to be taken');
  assert.equal(await page.evaluate(() => document.getElementById('pad-left').hidden), false);
  await tapToServe(page);
  await waitForPaddle(page, kRightColumn, '=', 60, 'the right paddle at the serve');

  // A pad's D-pad down is the arrow key, held, which takes the paddle to the
  // bottom; the on-screen keys go, and come back with their button.
  await page.evaluate(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    buttons[13] = { pressed: true, value: 1 };
    window.testPad = { connected: true, axes: [0, 0, 0, 0], buttons };
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  await waitForPaddle(page, kLeftColumn, '>=', 140, 'the pad to move the paddle down');
  assert.equal(await page.evaluate(() => document.getElementById('pad-left').hidden), true);
  await page.evaluate(() => (window.testPad.buttons[13] = { pressed: false, value: 0 }));
  await pageWaitFor(page, () => window.pageTest.host.keys.held.size === 0, 2000, 'the pad to let go');
  await tap(page, '#touch');
  assert.equal(await page.evaluate(() => document.getElementById('pad-left').hidden), false);

  // Both held: each moves. The second finger's key is the one that repeats,
  // as the second key held on a keyboard.
  const low = await paddleTop(page, kLeftColumn);
  const up = await centre(page, '#pad-left [aria-label="Up"]');
  const eight = await centre(page, '#pad-right [aria-label="8"]');
  await fingers(page, [{ ...up, id: 1 }]);
  await fingers(page, [{ ...up, id: 1 }, { ...eight, id: 2 }]);
  await waitForPaddle(page, kLeftColumn, '<', low, 'the left paddle to go up');
  await waitForPaddle(page, kRightColumn, '<=', 10, 'the right paddle to go up');
  assert.equal(await page.evaluate(() => window.pageTest.host.keys.held.size), 2);
  await fingers(page, []);
  await pageWaitFor(page, () => window.pageTest.host.keys.held.size === 0, 2000, 'both keys to be let go');

  assert.deepEqual(page.errors, []);
  await page.close();
});

async function pacerQuestion(page) {
  await pageWaitFor(page, () => window.pageTest && window.pageTest.firstPictureMs !== null, 20000, 'the first picture');
  await pageWaitFor(page, () => window.pageTest.screenText().includes('What delay do you prefer'), 20000,
                    "pacer's question");
  await pageWaitFor(page, () => document.activeElement.id === 'answer', 5000, "the phone's keyboard");
}

test("pacer on a phone: only its keys, the number on the phone's keyboard, an end that leads to the game",
     { timeout: 120000 }, async () => {
  const page = await openProgram(chromium.browser, server.origin, 'pacer.html', { viewport: kLandscape });
  page.cdp = await page.createCDPSession();
  await pacerQuestion(page);
  // Enter alone: the tool reads no arrows, P, Escape, 8 or 2.
  const labels = await page.$$eval('.pad:not([hidden]) button', (buttons) => buttons.map((b) => b.getAttribute('aria-label')));
  assert.deepEqual(labels, ['Enter']);
  assert.equal(await page.$$eval('button', (buttons) => buttons.filter((b) => /[82]$|^P$|^Esc$/.test(b.textContent.trim())).length), 0);
  assert.equal(await page.evaluate(() => document.getElementById('type-hint').hidden), false);

  await typeByInput(page, ['2', '25', '250']);
  await tap(page, '#pad-left [aria-label="Enter"]');
  await pageWaitFor(page, () => !document.getElementById('ended').hidden, 5000, 'the end of pacer');
  assert.equal(await page.evaluate(() => localStorage.getItem('vantropong:delay.txt')), '250\r\n');
  const ends = await page.evaluate(() => ({
    game: document.getElementById('to-game')?.href,
    again: document.getElementById('again').textContent,
  }));
  assert.equal(ends.game, `${server.origin}/index.html`);
  assert.equal(ends.again, 'Set the speed again');
  assert.deepEqual(page.errors, []);

  // Again: the tool from its start, its answer 0 keeping the delay.
  await Promise.all([page.waitForNavigation(), tap(page, '#again')]);
  assert.equal(page.url(), `${server.origin}/pacer.html?test`);
  await pacerQuestion(page);
  await typeByInput(page, ['0']);
  await tap(page, '#pad-left [aria-label="Enter"]');
  await pageWaitFor(page, () => !document.getElementById('ended').hidden, 5000, 'the second end of pacer');
  assert.equal(await page.evaluate(() => localStorage.getItem('vantropong:delay.txt')), '250\r\n');

  // The game: its page, with the game's own keys.
  await Promise.all([page.waitForNavigation(), tap(page, '#to-game')]);
  assert.equal(page.url(), `${server.origin}/index.html`);
  await pageWaitFor(page, () => document.body.dataset.program === 'rally', 10000, "the game's page");
  assert.ok(await page.$('#pad-right [aria-label="8"]'), "the game's page lacks its second player's keys");
  await page.close();
});
