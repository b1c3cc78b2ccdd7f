// The program's sound: the browser's own oscillators play the tones the
// program hands over, each started and stopped on the audio device's clock at
// the times the program gave it, with the desktop synthesiser's square wave,
// ramps and level, through its filters. Browsers let a page's sound start
// only after a key or a click, and a running device costs processor time, so
// it is paused while the program has no use for it.
const kQuietPauseMs = 2000;
const kSampleRate = 48000;
// The page reads the audio clock late by up to one of the device's buffers:
// the highest reading is the truest. A reading this far above the clock kept,
// or this far below it (the clocks drifting apart), sets it again, between
// two tones.
const kStaleClockMs = 2;
const kDriftedClockMs = 15;
// The square's harmonics, enough for the lowest tones; the browser leaves out
// those above the device's rate.
const kSquareHarmonics = 1024;

export class Sound {
  // `clock`: the program's; `keep`: the page keeps all it puts out, for the tests.
  constructor(clock, keep) {
    this.clock = clock;
    this.keep = keep;
    this.audio = undefined;
    this.output = undefined;
    this.filter = undefined;
    this.square = undefined;
    this.tap = undefined;
    this.heard = false;
    this.needed = false;
    this.pauseTimer = undefined;
    this.startWaiter = null;
    this.muted = false;
    this.shape = { highPassHz: 120, lowPassStageHz: 7770, rampMs: 3 };
    this.offsetMs = null;  // the audio clock's time less the program's
    this.offsets = [];     // for the tests: each offset, from when on the audio clock
    this.last = null;      // the tone handed over last
  }

  // Muted, the program's tones still take their time, in silence.
  setMuted(muted) {
    this.muted = muted;
    if (this.output) this.output.gain.value = muted ? 0 : 1;
  }

  // The synthesiser's filters (a one-pole high-pass, two one-pole low-pass
  // stages at the same corner) and its ramps at a tone's start and end.
  setShape(highPassHz, lowPassStageHz, rampMs) {
    this.shape = { highPassHz, lowPassStageHz, rampMs };
    if (this.output) this.useFilter();
  }

  // Kept for the tests, nothing plays until the tap is on.
  running() {
    return this.output !== undefined && (!this.keep || this.tap !== undefined) && this.audio.state === 'running' &&
           this.clock.running();
  }

  // The program's clock read against the audio clock's, as often as the
  // program looks at the sound.
  readClock() {
    if (!this.running()) return;
    const reading = this.audio.currentTime * 1000 - this.clock.now();
    const off = this.offsetMs === null ? Infinity : reading - this.offsetMs;
    if (this.offsetMs === null || ((off > kStaleClockMs || off < -kDriftedClockMs) && this.quiet())) {
      this.offsetMs = reading;
      if (this.keep) this.offsets.push({ fromMs: this.audio.currentTime * 1000, offsetMs: reading });
    }
  }
  quiet() { return !this.last || this.last.endS + this.shape.rampMs / 1000 <= this.audio.currentTime; }

  // The program waiting for a key with nothing queued: after a while the
  // device is paused, which saves the browser's processor. A key wakes it at
  // once, before the program has even seen the key, so the tone it may answer
  // with finds the device running.
  setNeeded(needed) {
    this.needed = needed;
    this.wake();
  }
  wake() {
    clearTimeout(this.pauseTimer);
    if (!this.audio || !this.heard || document.hidden) return;
    this.audio.resume().catch(() => {});
    if (!this.needed) this.pauseTimer = setTimeout(() => this.audio.suspend().catch(() => {}), kQuietPauseMs);
  }
  // Hidden, the program's clock stands still, and so does what it queued.
  standStill() {
    clearTimeout(this.pauseTimer);
    if (this.audio) this.audio.suspend().catch(() => {});
  }

  // A tone from `atMs` on the program's clock for `lengthMs`; 0 Hz is silence.
  // It ends the one before it, if that one still sounds then. What lies in
  // the audio clock's past is lost.
  play(atMs, lengthMs, hz, amplitude) {
    if (!this.running()) return;
    this.readClock();
    const nowS = this.audio.currentTime;
    const startS = Math.max(nowS, (atMs + this.offsetMs) / 1000);
    const endS = (atMs + lengthMs + this.offsetMs) / 1000;
    this.cut(startS);
    if (!(hz > 0) || endS <= startS) return;
    const rampS = this.shape.rampMs / 1000;
    const oscillator = new OscillatorNode(this.audio, { periodicWave: this.square, frequency: hz });
    const envelope = new GainNode(this.audio, { gain: 0 });
    // A tone shorter than the ramp never reaches its full level.
    const peak = amplitude * Math.min(1, (endS - startS) / rampS);
    const upS = Math.min(startS + rampS, endS);
    envelope.gain.setValueAtTime(0, startS);
    envelope.gain.linearRampToValueAtTime(peak, upS);
    envelope.gain.setValueAtTime(peak, endS);
    envelope.gain.linearRampToValueAtTime(0, endS + rampS);
    oscillator.connect(envelope).connect(this.filter);
    oscillator.start(startS);
    oscillator.stop(endS + rampS);
    this.last = { oscillator, envelope, startS, upS, endS, peak };
  }

  // The tone before ends at `atS`, ramping down from there.
  cut(atS) {
    const last = this.last;
    if (!last || last.endS <= atS) return;
    last.endS = atS;
    if (atS <= last.startS) {
      last.envelope.disconnect();
      return;
    }
    const gain = last.envelope.gain;
    const rampS = this.shape.rampMs / 1000;
    // Its level at `atS` is put there again, since a ramp runs from the event
    // before it: cut while it ramps up, still ramping up to there.
    gain.cancelScheduledValues(atS);
    if (atS < last.upS) {
      gain.linearRampToValueAtTime((last.peak * (atS - last.startS)) / (last.upS - last.startS), atS);
    } else {
      gain.setValueAtTime(last.peak, atS);
    }
    gain.linearRampToValueAtTime(0, atS + rampS);
    last.oscillator.stop(atS + rampS);
  }

  // The synthesiser's filters, as its own difference equations: each stage is
  // the smoothing y += a (x - y), the high-pass the input less one.
  useFilter() {
    const rate = this.audio.sampleRate;
    const pole = (cornerHz) => Math.exp((-2 * Math.PI * cornerHz) / rate);
    const bass = pole(this.shape.highPassHz);
    const treble = pole(this.shape.lowPassStageHz);
    const gain = bass * (1 - treble) * (1 - treble);
    // bass (1 - 1/z) / (1 - bass/z), times ((1 - treble) / (1 - treble/z)) twice
    const filter = new IIRFilterNode(this.audio, {
      feedforward: [gain, -gain],
      feedback: [1, -(bass + 2 * treble), treble * treble + 2 * bass * treble, -bass * treble * treble],
    });
    filter.connect(this.output);
    if (this.filter) this.filter.disconnect();
    this.filter = filter;
  }

  // A square wave between -1 and 1, as its harmonics.
  squareWave() {
    const real = new Float32Array(kSquareHarmonics + 1);
    const imag = new Float32Array(kSquareHarmonics + 1);
    for (let n = 1; n <= kSquareHarmonics; n += 2) imag[n] = 4 / (Math.PI * n);
    return this.audio.createPeriodicWave(real, imag, { disableNormalization: true });
  }

  // Resolves with true when the device starts running, unless stopWaiting()
  // came first.
  whenStarted() { return new Promise((resolve) => (this.startWaiter = resolve)); }
  stopWaiting() { this.startWaiter = null; }

  start() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.audio = new Context({ sampleRate: kSampleRate });
    this.audio.addEventListener('statechange', () => {
      // Paused, the audio clock stood still while the program's ran on.
      this.offsetMs = null;
      if (this.audio.state === 'running' && this.startWaiter) this.startWaiter(true);
    });
    const output = new GainNode(this.audio, { gain: this.muted ? 0 : 1 });
    output.connect(this.audio.destination);
    if (this.keep) this.listen(output);
    this.output = output;
    this.useFilter();
    this.square = this.squareWave();
  }

  // For the tests: a tap on the output, which keeps what it hears.
  listen(output) {
    this.audio.audioWorklet.addModule('sound_tap.js').then(() => {
      const tap = new AudioWorkletNode(this.audio, 'output-tap', { outputChannelCount: [1] });
      output.connect(tap).connect(this.audio.destination);
      this.tap = tap;
    }).catch((e) => console.error('no sound tap: ' + e));
  }

  // The first key or click: the sound device may start now.
  heardFirst() {
    if (this.heard) return;
    this.heard = true;
    this.start();
    if (!this.audio) return;
    this.audio.resume().then(() => this.showHint()).catch(() => {});
    this.setNeeded(this.needed);
  }

  showHint() {
    const canSound = (window.AudioContext || window.webkitAudioContext) !== undefined;
    document.getElementById('sound-hint').hidden = !canSound || (this.heard && this.audio !== undefined);
  }

  // For the tests: every sample put out since the tap was on, laid out on the
  // program's clock from `fromMs` on (a stretch not kept is silence).
  keptSamples() {
    return new Promise((resolve) => {
      this.tap.port.onmessage = (event) => {
        const pieces = this.onProgramClock(event.data.kept);
        if (!pieces.length) { resolve({ fromMs: 0, samples: new Float32Array(0) }); return; }
        const perMs = this.audio.sampleRate / 1000;
        const fromMs = Math.min(...pieces.map((p) => p.atMs));
        const at = (p) => Math.round((p.atMs - fromMs) * perMs);
        const length = Math.max(...pieces.map((p) => at(p) + p.samples.length));
        const samples = new Float32Array(length);
        for (const p of pieces) samples.set(p.samples, at(p));
        resolve({ fromMs, samples });
      };
      this.tap.port.postMessage({ report: true });
    });
  }

  // The kept chunks cut where the offset between the clocks changed, each
  // piece with where it begins on the program's clock.
  onProgramClock(chunks) {
    const perMs = this.audio.sampleRate / 1000;
    const offsets = this.offsets.length ? this.offsets : [{ fromMs: 0, offsetMs: 0 }];
    const pieces = [];
    for (const { frame, samples } of chunks) {
      let first = 0;
      while (first < samples.length) {
        const audioMs = (frame + first) / perMs;
        let i = offsets.length - 1;
        while (i > 0 && offsets[i].fromMs > audioMs) --i;
        const next = offsets[i + 1];
        const last = next ? Math.min(samples.length, Math.max(first + 1, Math.ceil(next.fromMs * perMs) - frame))
                          : samples.length;
        pieces.push({ atMs: audioMs - offsets[i].offsetMs, samples: samples.subarray(first, last) });
        first = last;
      }
    }
    return pieces;
  }
}
