// The page's sound module on its own, rendered through an offline audio
// context: a tone asked for before the one before it has ended cuts that one
// short, one asked for at the same time replaces it, 0 Hz is silence, and the
// level is the synthesiser's.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch, serve } from './browser.js';
import { toneRuns } from './tones.js';

let server, chromium;
before(async () => {
  server = await serve(undefined, { '/blank.html': '<!doctype html><body></body>' });
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  await server?.close();
});

// The tones [atMs, lengthMs, hz] played one after the other, as the program
// hands them over, on an audio clock that starts with the program's: the
// output's first second, and its loudest sample.
async function rendered(tones) {
  const page = await chromium.browser.newPage();
  await page.goto(`${server.origin}/blank.html`);
  const { samples, peak } = await page.evaluate(async (tones) => {
    const { Sound } = await import('./sound.js');
    const audio = new OfflineAudioContext(1, 48000, 48000);
    const sound = new Sound({ now: () => 0, running: () => true }, false);
    sound.audio = audio;
    sound.output = new GainNode(audio);
    sound.output.connect(audio.destination);
    sound.useFilter();
    sound.square = sound.squareWave();
    sound.running = () => true;
    for (const [atMs, lengthMs, hz] of tones) sound.play(atMs, lengthMs, hz, 0.125);
    const out = (await audio.startRendering()).getChannelData(0);
    return { samples: Array.from(out), peak: out.reduce((p, s) => Math.max(p, Math.abs(s)), 0) };
  }, tones);
  await page.close();
  return { runs: toneRuns(Float32Array.from(samples), 48000), peak };
}

function assertRuns(runs, expected, what) {
  assert.equal(runs.length, expected.length, `${what}: ${JSON.stringify(runs)}`);
  runs.forEach((run, i) => {
    const [startMs, lengthMs, hz] = expected[i];
    assert.ok(Math.abs(run.startMs - startMs) <= 2, `${what}, tone ${i + 1}: starts at ${run.startMs} ms`);
    assert.ok(Math.abs(run.lengthMs - lengthMs) <= 3, `${what}, tone ${i + 1}: lasts ${run.lengthMs} ms`);
    assert.ok(Math.abs(run.hz - hz) <= hz * 0.005, `${what}, tone ${i + 1}: ${run.hz} Hz`);
  });
}

test('tones sound at their times, for their lengths, at their pitches, and cut the one before', async () => {
  const cases = [
    { what: 'apart', tones: [[100, 150, 400], [400, 100, 300]], heard: [[100, 150, 400], [400, 100, 300]] },
    // A gap of silence (0 Hz) between two tones: the first is cut where it starts.
    { what: 'cut by silence', tones: [[100, 300, 500], [250, 100, 0], [350, 200, 250]],
      heard: [[100, 150, 500], [350, 200, 250]] },
    // Asked for at the same time, the later one is the one heard.
    { what: 'replaced', tones: [[200, 100, 700], [200, 300, 350]], heard: [[200, 300, 350]] },
    { what: 'only silence', tones: [[100, 500, 0]], heard: [] },
  ];
  for (const c of cases) assertRuns((await rendered(c.tones)).runs, c.heard, c.what);
});

test("a tone's loudest sample is the synthesiser's", async () => {
  // platform/output/synth.cpp renders a 400 ms tone of 400 Hz with a peak of
  // 0.1662, and one of 60 Hz, overshooting after each edge through its
  // high-pass, with 0.2284.
  for (const [hz, peak] of [[400, 0.1662], [60, 0.2284]]) {
    const got = (await rendered([[100, 400, hz]])).peak;
    assert.ok(Math.abs(got - peak) <= peak * 0.01, `${hz} Hz: peak ${got}, not ${peak}`);
  }
});
