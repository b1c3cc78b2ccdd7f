// The program's sound: an audio worklet (sound_worklet.js) plays the samples
// the program hands over. Browsers let a page's sound start only after a key
// or a click, and a running device costs processor time, so it is paused while
// the program has no use for it.
const kQuietPauseMs = 2000;
const kSampleRate = 48000;

export class Sound {
  // `clock`: the program's; `keep`: the worklet keeps all it is sent, for the tests.
  constructor(clock, keep) {
    this.clock = clock;
    this.keep = keep;
    this.audio = undefined;
    this.worklet = undefined;
    this.heard = false;
    this.needed = false;
    this.pauseTimer = undefined;
    this.startWaiter = null;
    this.muted = false;
  }

  // Muted, the program's tones still take their time, in silence.
  setMuted(muted) {
    this.muted = muted;
    if (this.worklet) this.worklet.port.postMessage({ muted });
  }

  running() {
    return this.worklet !== undefined && this.audio.state === 'running' && this.clock.running();
  }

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

  // `atMs`: where the samples begin on the program's clock.
  push(samples, atMs) { this.worklet.port.postMessage({ samples, atMs }, [samples.buffer]); }

  // Resolves with true when the device starts running, unless stopWaiting()
  // came first.
  whenStarted() { return new Promise((resolve) => (this.startWaiter = resolve)); }
  stopWaiting() { this.startWaiter = null; }

  start() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioWorkletNode) return;
    this.audio = new Context({ sampleRate: kSampleRate });
    this.audio.addEventListener('statechange', () => {
      if (this.audio.state === 'running' && this.startWaiter) this.startWaiter(true);
    });
    this.audio.audioWorklet.addModule('sound_worklet.js').then(() => {
      const node = new AudioWorkletNode(this.audio, 'block-player', { outputChannelCount: [1] });
      node.connect(this.audio.destination);
      if (this.keep) node.port.postMessage({ keep: true });
      if (this.muted) node.port.postMessage({ muted: true });
      this.worklet = node;
    }).catch((e) => console.error('no sound: ' + e));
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
    const canSound = window.AudioWorkletNode !== undefined;
    document.getElementById('sound-hint').hidden = !canSound || (this.heard && this.audio !== undefined);
  }

  // For the tests: every sample the worklet received, laid out on the
  // program's clock from `fromMs` on (a stretch never sent is silence).
  keptSamples() {
    return new Promise((resolve) => {
      this.worklet.port.onmessage = (event) => {
        const blocks = event.data.kept;
        if (!blocks.length) { resolve({ fromMs: 0, samples: new Float32Array(0) }); return; }
        const perMs = this.audio.sampleRate / 1000;
        const fromMs = blocks[0].atMs;
        const at = (b) => Math.round((b.atMs - fromMs) * perMs);
        const length = Math.max(...blocks.map((b) => at(b) + b.samples.length));
        const samples = new Float32Array(length);
        for (const b of blocks) samples.set(b.samples, at(b));
        resolve({ fromMs, samples });
      };
      this.worklet.port.postMessage({ report: true });
    });
  }
}
