// rally in the browser, driven by real key events: the start-up and the main
// menu as the headless backend draws them, the intro's tones as the page plays them,
// the title wipe's real length, the menu's highlight and a one-player match.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch, openProgram, pageWaitFor, serve, waitForPicture } from './browser.js';
import { readIndexedPng, runHeadless } from './headless.js';
import { toneRuns } from './tones.js';

const kScript = `12500 shot prompt
10 text Ada
10 key Enter
300 shot greeting
10 key Space
3000 shot menu
10 key Down
300 shot menu-down
`;
const kIntroTones = [400, 395, 390, 385, 380, 375, 370, 365, 360, 355, 200, 205, 210];
const kPaddleColour = 54;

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

// What the page's sound put out, laid out on the program's clock from `fromMs` on.
async function keptSamples(page) {
  const { fromMs, text } = await page.evaluate(async () => {
    const { fromMs, samples } = await window.pageTest.host.keptSamples();
    let binary = '';
    const bytes = new Uint8Array(samples.buffer);
    for (let i = 0; i < bytes.length; i += 8192) binary += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return { fromMs, text: btoa(binary) };
  });
  const bytes = Buffer.from(text, 'base64');
  return { fromMs, samples: new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4) };
}

// Serves again whenever a point is over, until the program has asked for
// `count` tones since `fromMs` (program clock); gives those tones.
async function serveUntilTones(page, fromMs, count) {
  const asked = () => page.evaluate((from) => window.pageTest.tones.filter((t) => t.startMs >= from && t.hz > 0),
                                    fromMs);
  for (let tries = 0; tries < 60 && (await asked()).length < count; ++tries) {
    await page.keyboard.press('Space');
    try {
      await pageWaitFor(page, (from, n) => window.pageTest.tones.filter((t) => t.startMs >= from && t.hz > 0).length >= n,
                        500, 'more tones', fromMs, count);
    } catch {
      // not yet: serve again
    }
  }
  return (await asked()).slice(0, count);
}

// Instead of downloading, the page keeps what it would save (base64) and its name.
function keepDownloads() {
  HTMLAnchorElement.prototype.click = function () {
    const name = this.download;
    fetch(this.href).then((r) => r.arrayBuffer()).then((buffer) => {
      let binary = '';
      for (const b of new Uint8Array(buffer)) binary += String.fromCharCode(b);
      window.testSaved = { name, bytes: btoa(binary) };
    });
  };
}

function waitForWipe(page, fromMs) {
  return pageWaitFor(page, (fromMs) => {
    const changes = window.pageTest.changes.filter((c) => c.ms >= fromMs);
    const red = changes.findIndex((c) => c.bottom === 40);
    return red >= 0 && changes.slice(red).some((c) => c.bottom === 0);
  }, 10000, 'the end of the title wipe', fromMs);
}

// From the first red row of the wipe to the last black one, on the page's clock.
function wipeLength(changes, fromMs) {
  const start = changes.find((c) => c.ms >= fromMs && c.top === 40);
  const red = changes.findIndex((c) => c.ms >= fromMs && c.bottom === 40);
  const end = changes.slice(red).find((c) => c.bottom === 0);
  return end.ms - start.ms;
}

test('rally: start-up, menu, tones, wipe and a match with real keys', { timeout: 120000 }, async () => {
  const page = await openProgram(chromium.browser, server.origin, 'index.html', {
    before: keepDownloads,
    tap: true,
    afterLoad: async (page) => {
      assert.equal(await page.evaluate(() => document.getElementById('sound-hint').hidden), false);
      await page.mouse.click(5, 5);
    },
  });
  await pageWaitFor(page, () => document.getElementById('sound-hint').hidden, 5000, 'the sound hint to go');

  await waitForPicture(page, headless.shot('prompt'), 30000, 'the name prompt');
  const runs = toneRuns((await keptSamples(page)).samples, 48000);
  assert.equal(runs.length, kIntroTones.length, JSON.stringify(runs));
  runs.forEach((run, i) => assert.ok(Math.abs(run.hz - kIntroTones[i]) < kIntroTones[i] * 0.005,
                                      `tone ${i + 1}: ${run.hz} Hz, not ${kIntroTones[i]}`));

  // F12 saves the picture as the desktop does: the same indices, the palette.
  await page.keyboard.press('F12');
  const png = await pageWaitFor(page, () => window.testSaved && window.testSaved.bytes, 5000, 'the screenshot');
  const saved = readIndexedPng(Buffer.from(png, 'base64'));
  const prompt = headless.shot('prompt');
  assert.deepEqual([saved.width, saved.height], [320, 200]);
  assert.ok(Buffer.from(saved.indices).equals(Buffer.from(prompt.indices)), 'the screenshot differs from the screen');
  assert.ok(Buffer.from(saved.palette).equals(Buffer.from(prompt.palette)), 'the screenshot has another palette');
  assert.match(await page.evaluate(() => window.testSaved.name), /^rally-0001\.png$/);
  // The page says what it saved, for a moment.
  await pageWaitFor(page, () => !document.getElementById('note').hidden, 2000, 'the note on the screenshot');
  assert.equal(await page.evaluate(() => document.getElementById('note').textContent), 'saved rally-0001.png');
  await pageWaitFor(page, () => document.getElementById('note').hidden, 3000, 'the note to go');

  await page.keyboard.type('Ada');
  await page.keyboard.press('Enter');
  await waitForPicture(page, headless.shot('greeting'), 5000, 'the greeting');
  // F9 turns the display mode and never reaches the program: the greeting,
  // which waits for any key, stays as it is.
  const f9Ms = await page.evaluate(() => performance.now());
  for (const mode of ['smooth', 'crt', 'sharp']) {
    await page.keyboard.press('F9');
    assert.equal(await page.evaluate(() => document.getElementById('stage').dataset.display), mode);
    const shown = await page.evaluate(() => ['view', 'smooth'].filter(
      (id) => getComputedStyle(document.getElementById(id)).display !== 'none'));
    assert.deepEqual(shown, [mode === 'smooth' ? 'smooth' : 'view'], `the canvases shown in ${mode}`);
    if (mode === 'crt') {
      assert.match(await page.evaluate(() => getComputedStyle(document.getElementById('view')).maskImage ||
                                             getComputedStyle(document.getElementById('view')).webkitMaskImage),
                   /repeating-linear-gradient/);
    }
  }
  await new Promise((resolve) => setTimeout(resolve, 300));
  const changed = await page.evaluate((from) => window.pageTest.changes.filter((c) => c.ms >= from).length, f9Ms);
  assert.equal(changed, 0, 'F9 reached the program: the picture changed');
  await waitForPicture(page, headless.shot('greeting'), 1000, 'the greeting after F9');
  const spaceMs = await page.evaluate(() => performance.now());
  await page.keyboard.press('Space');
  await waitForWipe(page, spaceMs);
  await waitForPicture(page, headless.shot('menu'), 10000, 'the main menu');
  const length = wipeLength(await page.evaluate(() => window.pageTest.changes), spaceMs);
  // About its second: a change is seen at the page's next display frame, and a
  // busy machine delays some more. How closely the page keeps the pace is the
  // pacing benchmark's to measure (docs/performance.md).
  assert.ok(Math.abs(length - 1000) <= 100, `the title wipe took ${length} ms`);

  await page.keyboard.press('ArrowDown');
  await waitForPicture(page, headless.shot('menu-down'), 5000, 'the highlight one down');
  await page.keyboard.press('ArrowUp');
  await waitForPicture(page, headless.shot('menu'), 5000, 'the highlight back on top');

  // One Player: the wipe, the serve prompt, then the court; the player's
  // paddle (left) answers Up.
  const enterMs = await page.evaluate(() => performance.now());
  await page.keyboard.press('Enter');
  await waitForWipe(page, enterMs);
  await page.keyboard.press('Space');
  await pageWaitFor(page, (colour) => {
    const { memory, pixels } = window.pageTest.screen;
    return memory[pixels + 85 * 320 + 5] === colour && memory[pixels + 110 * 320 + 5] === colour;
  }, 10000, 'the paddle at the serve', kPaddleColour);
  await page.keyboard.down('ArrowUp');
  await pageWaitFor(page, (colour) => {
    const { memory, pixels } = window.pageTest.screen;
    return memory[pixels + 110 * 320 + 5] !== colour && memory[pixels + 40 * 320 + 5] === colour;
  }, 5000, 'the paddle to move up', kPaddleColour);
  await page.keyboard.up('ArrowUp');

  // The bounces' tones, each asked for with nothing else queued, sound whole
  // and when the program asked for them (on its clock, lead included).
  const bounces = await serveUntilTones(page, await page.evaluate(() => window.pageTest.clock.now()), 3);
  assert.equal(bounces.length, 3, 'the match made fewer than three tones');
  const lastEndMs = bounces[2].startMs + bounces[2].durationMs;
  await pageWaitFor(page, (ms) => window.pageTest.clock.now() > ms, 5000, 'the last tone to be sent', lastEndMs + 50);
  const kept = await keptSamples(page);
  const heard = toneRuns(kept.samples, 48000).map((run) => ({ ...run, startMs: run.startMs + kept.fromMs }));
  for (const tone of bounces) {
    const run = heard.find((r) => Math.abs(r.startMs - tone.startMs) <= 4);
    assert.ok(run, `nothing heard at ${tone.startMs} ms; heard ${JSON.stringify(heard.slice(-6))}`);
    assert.ok(Math.abs(run.lengthMs - tone.durationMs) <= 4, `a ${tone.durationMs} ms tone lasted ${run.lengthMs} ms`);
    assert.ok(Math.abs(run.hz - tone.hz) <= tone.hz * 0.01, `a ${tone.hz} Hz tone sounded at ${run.hz} Hz`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
