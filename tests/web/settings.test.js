// The host's settings in the browser: the site's storage holds the same TOML
// text the desktop keeps in its file, read through the same model, as its
// UTF-8 bytes; its volume, mute and display mode are in force at load, the
// page's changes to them are saved, and fullscreen is saved but never
// restored.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openProgram, pageWaitFor, servedToABrowser } from './browser.js';

const kSettingsKey = 'vantropong:settings.toml';
const kIntroTones = 13;

const session = servedToABrowser();

// The page's storage holds `entries` before its own scripts run.
function storing(entries) {
  return `for (const [key, value] of Object.entries(${JSON.stringify(entries)})) localStorage.setItem(key, value);`;
}

// rally's page with `entries` stored, its sound started by a click.
function openRally(entries) {
  return openProgram(session.chromium.browser, session.server.origin, 'index.html', {
    before: storing(entries),
    tap: true,
    afterLoad: (page) => page.mouse.click(5, 5),
  });
}

// The loudest sample the page put out once the intro's tones were asked, and
// that its output was kept for the whole intro's time of them, heard or not.
async function introPeak(page) {
  await pageWaitFor(page, (n) => window.pageTest.tones.filter((t) => t.hz > 0).length >= n &&
                                 window.pageTest.clock.now() > 11500, 20000, "the intro's tones", kIntroTones);
  const { peak, seconds } = await page.evaluate(async () => {
    const { samples } = await window.pageTest.host.keptSamples();
    return { peak: samples.reduce((loudest, s) => Math.max(loudest, Math.abs(s)), 0), seconds: samples.length / 48000 };
  });
  assert.ok(seconds > 8, `only ${seconds} s of the sound's output was kept`);
  return peak;
}

const stored = (page) => page.evaluate((key) => localStorage.getItem(key), kSettingsKey);

test('the stored volume is in force, fullscreen is not restored, and F11 saves it beside the volume',
     { timeout: 60000 }, async () => {
  const page = await openRally({ [kSettingsKey]: '# mine\nvolume = 50\nfullscreen = true\n' });
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  // The synthesiser's peak is -12 dBFS, 0.25; at half the level no more than half that.
  const peak = await introPeak(page);
  assert.ok(peak > 0.06 && peak <= 0.125, `the intro's peak is ${peak} at volume 50`);
  assert.equal(await stored(page), '# mine\nvolume = 50\nfullscreen = true\n', 'rewritten without a change');

  await page.keyboard.press('F11');
  await pageWaitFor(page, () => document.fullscreenElement !== null, 5000, 'fullscreen');
  // (The stored text said fullscreen = true already, with a comment of its own.)
  await pageWaitFor(page, (key) => !localStorage.getItem(key).includes('# mine'), 5000,
                    'the text to be written anew', kSettingsKey);
  const text = await stored(page);
  assert.match(text, /^fullscreen = true$/m);
  assert.match(text, /^volume = 50$/m);
  assert.match(text, /^mute = false$/m);
  await page.keyboard.press('F11');
  await pageWaitFor(page, () => document.fullscreenElement === null, 5000, 'the page back from fullscreen');
  await pageWaitFor(page, (key) => /^fullscreen = false$/m.test(localStorage.getItem(key)), 5000,
                    'fullscreen = false to be stored', kSettingsKey);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.stderr, []);
  await page.close();
});

test("the stored mute and display mode are the page's at load, and its keys save them", { timeout: 30000 },
     async () => {
  const page = await openRally({ [kSettingsKey]: 'mute = true\ndisplay = "crt"\nvolume = 70\n' });
  assert.match(await page.title(), /\(muted\)$/);
  assert.equal(await page.evaluate(() => document.getElementById('stage').dataset.display), 'crt');
  assert.equal(await stored(page), 'mute = true\ndisplay = "crt"\nvolume = 70\n', 'rewritten without a change');

  await page.keyboard.press('F9');
  await pageWaitFor(page, (key) => /^display = "sharp"$/m.test(localStorage.getItem(key)), 5000,
                    'display = "sharp" to be stored', kSettingsKey);
  await page.keyboard.down('Control');
  await page.keyboard.press('F10');
  await page.keyboard.up('Control');
  await pageWaitFor(page, (key) => /^mute = false$/m.test(localStorage.getItem(key)), 5000,
                    'mute = false to be stored', kSettingsKey);
  assert.doesNotMatch(await page.title(), /muted/);
  assert.match(await stored(page), /^volume = 70$/m);
  assert.deepEqual(page.stderr, []);
  await page.close();
});

test('Ctrl+F9 and Ctrl+F11 step the volume by ten, say so in the notice line and save it', { timeout: 30000 },
     async () => {
  const page = await openRally({ [kSettingsKey]: 'volume = 75\n' });
  const note = () => page.evaluate(() => {
    const line = document.getElementById('note');
    return line.hidden ? null : line.textContent;
  });
  await page.keyboard.down('Control');
  await page.keyboard.press('F9');
  await page.keyboard.up('Control');
  await pageWaitFor(page, () => !document.getElementById('note').hidden, 2000, 'the notice');
  assert.equal(await note(), 'sound on, volume 70%');
  await pageWaitFor(page, (key) => /^volume = 70$/m.test(localStorage.getItem(key)), 5000,
                    'volume = 70 to be stored', kSettingsKey);
  await page.keyboard.down('Control');
  await page.keyboard.press('F11');
  await page.keyboard.press('F11');
  await page.keyboard.up('Control');
  assert.equal(await note(), 'sound on, volume 90%');
  await pageWaitFor(page, (key) => /^volume = 90$/m.test(localStorage.getItem(key)), 5000,
                    'volume = 90 to be stored', kSettingsKey);
  // Neither was the fullscreen's or the display mode's.
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  assert.equal(await page.evaluate(() => document.getElementById('stage').dataset.display), 'sharp');
  await page.keyboard.press('F9');
  assert.equal(await note(), 'display: smooth');
  await pageWaitFor(page, () => document.getElementById('note').hidden, 3000, 'the notice to go');
  assert.deepEqual(page.stderr, []);
  await page.close();
});

test('notices = false keeps the notice line hidden, and the volume keys still work', { timeout: 30000 },
     async () => {
  const page = await openRally({ [kSettingsKey]: 'notices = false\nvolume = 50\n' });
  await page.keyboard.down('Control');
  await page.keyboard.press('F11');
  await page.keyboard.up('Control');
  await pageWaitFor(page, (key) => /^volume = 60$/m.test(localStorage.getItem(key)), 5000,
                    'volume = 60 to be stored', kSettingsKey);
  assert.equal(await page.evaluate(() => document.getElementById('note').hidden), true);
  assert.match(await stored(page), /^notices = false$/m);
  await page.close();
});

// "ä" alone is no UTF-8: read byte by byte, the settings would not parse and
// the sound would be on.
test('stored settings are read as UTF-8: a mute beside a comment in German silences the tones',
     { timeout: 60000 }, async () => {
  const page = await openRally({ [kSettingsKey]: 'mute = true  # Ton aus, Lautstärke null\n' });
  assert.match(await page.title(), /\(muted\)$/);
  assert.equal(await introPeak(page), 0);
  assert.deepEqual(page.stderr, []);
  await page.close();
});

test('stored settings that do not parse are one line naming the key and the line, and the defaults',
     { timeout: 30000 }, async () => {
  const page = await openRally({ [kSettingsKey]: 'mute = true\nfullscreen = = true\n' });
  await pageWaitFor(page, () => window.pageTest.clock.now() > 500, 5000, 'the start');
  assert.equal(page.stderr.length, 1, page.stderr.join('\n'));
  assert.match(page.stderr[0], /^rally: vantropong:settings\.toml:2: .*; the file is ignored$/);
  assert.ok(await introPeak(page) > 0.1, 'muted by a file that was ignored');
  await page.close();
});

const note = (page) => page.evaluate(() => {
  const line = document.getElementById('note');
  return line.hidden ? null : line.textContent;
});

test('stored settings not read whole are kept aside as they were at the first change, and the page says where',
     { timeout: 30000 }, async () => {
  const broken = 'volume = 30\nmute = tru  # Ton aus\n';
  const page = await openRally({ [kSettingsKey]: broken });
  await pageWaitFor(page, () => window.pageTest.clock.now() > 500, 5000, 'the start');
  await page.keyboard.press('F9');
  await pageWaitFor(page, (key) => /^display = "smooth"$/m.test(localStorage.getItem(key) || ''), 5000,
                    'display = "smooth" to be stored', kSettingsKey);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key + '.bad'), kSettingsKey), broken);
  await pageWaitFor(page, () => document.getElementById('note').textContent.startsWith('settings kept aside'),
                    2000, 'the note on the settings kept aside');
  assert.equal(await note(page), 'settings kept aside: vantropong:settings.toml.bad');
  await page.keyboard.press('F9');
  await pageWaitFor(page, (key) => /^display = "crt"$/m.test(localStorage.getItem(key)), 5000,
                    'display = "crt" to be stored', kSettingsKey);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key + '.bad-2'), kSettingsKey), null);
  assert.equal(page.stderr.length, 2, page.stderr.join('\n'));
  assert.match(page.stderr[1], /kept aside, unchanged, as vantropong:settings\.toml\.bad$/);
  await page.close();
});

test('a stored key this release does not know is written back through a save', { timeout: 30000 }, async () => {
  const page = await openRally({ [kSettingsKey]: 'volume = 60\nfrom_a_newer_release = 3\n' });
  await page.keyboard.press('F9');
  await pageWaitFor(page, (key) => /^display = "smooth"$/m.test(localStorage.getItem(key)), 5000,
                    'display = "smooth" to be stored', kSettingsKey);
  const text = await stored(page);
  assert.match(text, /^from_a_newer_release = 3$/m);
  assert.match(text, /^volume = 60$/m);
  await page.close();
});

test("the stored copy names only what the browser has, and keeps what it does not use as it found it",
     { timeout: 30000 }, async () => {
  const page = await openRally({ [kSettingsKey]: 'pause_when_away = false\nwindow_width = 800\nvolume = 60\n' });
  await page.keyboard.press('F9');
  await pageWaitFor(page, (key) => /^display = "smooth"$/m.test(localStorage.getItem(key)), 5000,
                    'display = "smooth" to be stored', kSettingsKey);
  const text = await stored(page);
  assert.ok(text.startsWith("# VantroPong's sound and display settings, kept between runs in\n"), text);
  assert.doesNotMatch(text, /--volume|--fullscreen|--window|--display|--no-pause|--scale/);
  assert.match(text, /^pause_when_away = false$/m);
  assert.match(text, /^window_width = 800$/m);
  assert.doesNotMatch(text, /window_height/);
  assert.match(text, /^volume = 60$/m);
  assert.deepEqual(page.stderr, []);
  await page.close();
});
