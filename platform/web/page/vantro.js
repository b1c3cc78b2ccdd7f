// The page's side of the browser backend (platform/web/web_backend.cpp reaches
// it as Module.web): the program clock, which stands still while the tab is
// hidden; sleeping to deadlines; the keyboard queue; the canvas; the sound
// worklet; delay.txt in the site's storage; and the page's own keys and
// messages. With "?test" in the address it also keeps what the tests look at
// (window.vantroTest).
'use strict';

(function () {
  const kStorageKey = 'vantropong:delay.txt';
  const kFolder = '/play';
  const kFileName = 'delay.txt';
  const kQuietPauseMs = 2000;
  const testing = new URLSearchParams(location.search).has('test');

  // A timer that is not clamped when chained, where the browser has one.
  function delay(ms) {
    const wait = Math.max(0, ms);
    if (globalThis.scheduler && scheduler.postTask) return scheduler.postTask(() => {}, { delay: wait });
    return new Promise((resolve) => setTimeout(resolve, wait));
  }

  class ProgramClock {
    constructor() {
      this.origin = performance.now();
      this.stoppedAt = document.hidden ? this.origin : null;
      this.waiters = [];
      document.addEventListener('visibilitychange', () => (document.hidden ? this.stop() : this.go()));
    }
    now() { return (this.stoppedAt ?? performance.now()) - this.origin; }
    running() { return this.stoppedAt === null; }
    stop() { if (this.stoppedAt === null) this.stoppedAt = performance.now(); }
    go() {
      if (this.stoppedAt === null) return;
      this.origin += performance.now() - this.stoppedAt;
      this.stoppedAt = null;
      this.waiters.splice(0).forEach((wake) => wake());
    }
    whenRunning() { return new Promise((resolve) => this.waiters.push(resolve)); }
  }

  // The file the programs share, kept whole under one storage key, byte for byte.
  class DelayStore {
    constructor() {
      try {
        this.storage = window.localStorage;
        this.storage.setItem(kStorageKey + ':probe', '1');
        this.storage.removeItem(kStorageKey + ':probe');
      } catch (e) {
        this.storage = null;
      }
      this.node = null;
      this.stamp = 0;
    }
    refused() { return this.storage === null; }

    // Before the program starts: the stored file into its folder. Where storage
    // is refused the folder is read-only, so a write fails as on a locked disk.
    load(FS) {
      FS.mkdir(kFolder);
      FS.chdir(kFolder);
      if (this.refused()) {
        FS.chmod(kFolder, 0o555);
        return;
      }
      const text = this.storage.getItem(kStorageKey);
      if (text !== null) FS.writeFile(kFileName, Uint8Array.from(text, (c) => c.charCodeAt(0) & 255));
      this.remember(FS);
    }

    current(FS) {
      try { return FS.lookupPath(kFolder + '/' + kFileName).node; } catch (e) { return null; }
    }
    remember(FS) {
      this.node = this.current(FS);
      this.stamp = this.node ? this.node.timestamp : 0;
    }

    // The program replaces the file by a rename, so a changed file is a new node
    // or a newer one, and it is stored in one step.
    keep(FS) {
      if (this.refused()) return;
      const node = this.current(FS);
      if (node === this.node && (!node || node.timestamp === this.stamp)) return;
      try {
        if (node) {
          const bytes = FS.readFile(kFolder + '/' + kFileName);
          let text = '';
          for (const b of bytes) text += String.fromCharCode(b);
          this.storage.setItem(kStorageKey, text);
        } else {
          this.storage.removeItem(kStorageKey);
        }
      } catch (e) {
        console.error('delay.txt could not be stored: ' + e);
      }
      this.remember(FS);
    }
  }

  // The whole-number enlargement of the two-step scaling: at least the final
  // size on each axis, so that the browser's smooth step only shrinks.
  function sharpIntermediate(source, target) {
    return Math.max(source, source * Math.ceil(target / source));
  }

  class Host {
    constructor(program) {
      this.program = program;
      this.clock = new ProgramClock();
      this.store = new DelayStore();
      this.keys = [];
      this.held = new Set();
      this.keyWaiter = null;
      this.gameKeys = new Set();
      this.frameAsked = false;
      this.picture = null;
      this.over = false;
      this.screen = document.getElementById('screen');
      this.view = document.getElementById('view');
      this.stage = document.getElementById('stage');
      this.test = testing ? { frames: [], changes: [], tones: [], firstPictureMs: null, clock: this.clock, host: this } : null;
      if (this.test) {
        window.vantroTest = this.test;
        this.test.screenText = () => {
          const { memory, cells } = this.test.screen;
          const rows = [];
          for (let r = 0; r < 25; ++r) {
            let row = '';
            for (let c = 0; c < 80; ++c) row += String.fromCharCode(memory[cells + (r * 80 + c) * 2]);
            rows.push(row);
          }
          return rows.join('\n');
        };
      }
      this.listen();
      this.showSoundHint();
    }

    // --- Called by the program ------------------------------------------------
    now() { return this.clock.now(); }

    // Lets the page in at least once, even when `wakeMs` has passed. Returns
    // early when the sound device starts, so that the program can hand it the
    // tones it asked for before this sleep while they are still ahead.
    async sleepUntil(wakeMs) {
      for (;;) {
        if (!this.clock.running()) await this.clock.whenRunning();
        // Whole milliseconds: a timer asked for a fraction of one may fire at
        // once, and the page would spin on it to the deadline. What this adds
        // to a sleep, the next one of the run makes up.
        const started = await Promise.race([delay(Math.ceil(wakeMs - this.clock.now())).then(() => false),
                                            new Promise((resolve) => (this.soundStartWaiter = resolve))]);
        this.soundStartWaiter = null;
        if (started || (this.clock.running() && this.clock.now() >= wakeMs)) return;
      }
    }

    async idle(longestMs) {
      if (!this.clock.running()) await this.clock.whenRunning();
      if (this.keys.length) return delay(0);
      await Promise.race([delay(longestMs), new Promise((resolve) => (this.keyWaiter = resolve))]);
      this.keyWaiter = null;
    }

    takeKeys() { return this.keys.splice(0).join('\n'); }
    setGameKeys(names) { this.gameKeys = new Set(names.split(' ').filter((n) => n)); }

    // `memory` holds the screen's pixels at `pixels` and its text cells
    // (character, colour) at `cells`.
    screenChanged(memory, pixels, cells) {
      if (this.test) {
        this.test.screen = { memory, pixels, cells };
        this.test.changes.push({ ms: performance.now(), top: memory[pixels], bottom: memory[pixels + 199 * 320] });
      }
      if (this.frameAsked) return;
      this.frameAsked = true;
      requestAnimationFrame(() => {
        this.frameAsked = false;
        Module._web_draw_frame();
      });
    }

    // The picture's rows from `firstRow` on changed; the rest is as before.
    showPicture(rgba, indices, width, height, paletteSize, palette, firstRow, rowCount) {
      this.picture = { indices, width, height, paletteSize, palette };
      if (!this.image || this.image.width !== width || this.image.height !== height) {
        this.image = new ImageData(width, height);
        this.screen.width = width;
        this.screen.height = height;
        this.fit();
      }
      const from = firstRow * width * 4;
      this.image.data.set(rgba.subarray(from, from + rowCount * width * 4), from);
      this.screen.getContext('2d').putImageData(this.image, 0, 0, 0, firstRow, width, rowCount);
      this.drawView(firstRow, rowCount);
      if (this.test) {
        if (this.test.firstPictureMs === null) this.test.firstPictureMs = performance.now();
        this.test.frames.push(performance.now());
      }
    }

    soundRunning() {
      return this.worklet !== undefined && this.audio.state === 'running' && this.clock.running();
    }
    // The program waiting for a key with nothing queued: after a while the
    // device is paused, which saves the browser's processor. A key wakes it at
    // once, before the program has even seen the key, so the tone it may answer
    // with finds the device running.
    soundNeeded(needed) {
      this.needed = needed;
      this.wakeSound();
    }
    wakeSound() {
      clearTimeout(this.pauseTimer);
      if (!this.audio || !this.heard || document.hidden) return;
      this.audio.resume().catch(() => {});
      if (!this.needed) this.pauseTimer = setTimeout(() => this.audio.suspend().catch(() => {}), kQuietPauseMs);
    }
    // Hidden, the program's clock stands still, and so does what it queued.
    soundStandStill() {
      clearTimeout(this.pauseTimer);
      if (this.audio) this.audio.suspend().catch(() => {});
    }
    // `atMs`: where the samples begin on the program's clock.
    soundPush(samples, atMs) { this.worklet.port.postMessage({ samples, atMs }, [samples.buffer]); }
    toneAsked(startMs, durationMs, hz) { if (this.test) this.test.tones.push({ startMs, durationMs, hz }); }

    keepFiles() { this.store.keep(Module.FS); }

    ended(status) {
      this.over = true;
      const panel = document.getElementById('ended');
      panel.querySelector('.why').textContent =
        status === 0 ? 'The program has ended.' : 'The program has ended (status ' + status + ').';
      panel.hidden = false;
    }

    // --- The page ---------------------------------------------------------------
    listen() {
      window.addEventListener('keydown', (e) => this.onKey(e, true));
      window.addEventListener('keyup', (e) => this.onKey(e, false));
      window.addEventListener('pointerdown', () => this.resumeSound());
      // A key let go while the page had no focus sends no keyup: it would
      // repeat for ever.
      window.addEventListener('blur', () => this.releaseAll());
      document.addEventListener('visibilitychange', () => (document.hidden ? this.soundStandStill() : this.wakeSound()));
      window.addEventListener('resize', () => this.fit());
      document.addEventListener('fullscreenchange', () => this.fit());
      document.getElementById('fullscreen').addEventListener('click', () => this.toggleFullscreen());
      document.getElementById('again').addEventListener('click', () => location.reload());
      this.fit();
    }

    onKey(e, down) {
      this.resumeSound();
      if (down) this.wakeSound();
      if (this.pageKey(e, down)) { e.preventDefault(); return; }
      if (e.ctrlKey || e.metaKey) return;
      if (this.gameKeys.has(e.code) || e.key.length === 1) e.preventDefault();
      if (this.over) return;
      const key = e.key.length === 1 ? e.key : '';
      if (down) this.held.add(e.code);
      else this.held.delete(e.code);
      this.queueKey(down, e.code, key, e.repeat);
    }

    queueKey(down, code, key, repeat) {
      this.keys.push([down ? 'd' : 'u', code, key, this.clock.now(), repeat ? 'r' : '-'].join('\t'));
      if (this.keyWaiter) this.keyWaiter();
    }

    releaseAll() {
      for (const code of this.held) this.queueKey(false, code, '', false);
      this.held.clear();
    }

    // F11 or Alt+Enter go fullscreen, F12 saves a screenshot; the program never
    // sees them.
    pageKey(e, down) {
      const fullscreen = e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'));
      if (!fullscreen && e.code !== 'F12') return false;
      if (down && !e.repeat) fullscreen ? this.toggleFullscreen() : this.saveScreenshot();
      return true;
    }

    toggleFullscreen() {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (this.stage.requestFullscreen) this.stage.requestFullscreen().catch(() => {});
    }

    fit() {
      const width = this.stage.clientWidth;
      const height = this.stage.clientHeight;
      const boxWidth = Math.floor(Math.min(width, (height * 4) / 3));
      const boxHeight = Math.floor((boxWidth * 3) / 4);
      if (boxWidth <= 0 || boxHeight <= 0) return;
      this.view.style.width = boxWidth + 'px';
      this.view.style.height = boxHeight + 'px';
      const scale = window.devicePixelRatio || 1;
      this.view.width = sharpIntermediate(this.screen.width, boxWidth * scale);
      this.view.height = sharpIntermediate(this.screen.height, boxHeight * scale);
      this.drawView();
    }

    // The whole-number enlargement of rows [firstRow, firstRow + rowCount).
    drawView(firstRow = 0, rowCount = this.screen.height) {
      const context = this.view.getContext('2d');
      context.imageSmoothingEnabled = false;
      const across = this.view.width / this.screen.width;
      const down = this.view.height / this.screen.height;
      context.drawImage(this.screen, 0, firstRow, this.screen.width, rowCount,
                        0, firstRow * down, this.screen.width * across, rowCount * down);
    }

    saveScreenshot() {
      if (!this.picture) return;
      const { indices, width, height, paletteSize, palette } = this.picture;
      window.vantroPng.indexedPng(indices, width, height, palette.subarray(0, paletteSize * 3)).then((blob) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        this.shotCount = (this.shotCount || 0) + 1;
        link.download = this.program + '-' + String(this.shotCount).padStart(4, '0') + '.png';
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      });
    }

    // --- Sound --------------------------------------------------------------------
    startSound() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context || !window.AudioWorkletNode) return;
      this.audio = new Context({ sampleRate: 48000 });
      this.audio.addEventListener('statechange', () => {
        if (this.audio.state === 'running' && this.soundStartWaiter) this.soundStartWaiter(true);
      });
      this.audio.audioWorklet.addModule('sound_worklet.js').then(() => {
        const node = new AudioWorkletNode(this.audio, 'block-player', { outputChannelCount: [1] });
        node.connect(this.audio.destination);
        if (this.test) node.port.postMessage({ keep: true });
        this.worklet = node;
      }).catch((e) => console.error('no sound: ' + e));
    }

    // The first key or click: the sound device may start now.
    resumeSound() {
      if (this.heard) return;
      this.heard = true;
      this.startSound();
      if (!this.audio) return;
      this.audio.resume().then(() => this.showSoundHint()).catch(() => {});
      this.soundNeeded(this.needed);
    }

    showSoundHint() {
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

  function showFailure(text) {
    const message = document.getElementById('message');
    message.textContent = text;
    message.hidden = false;
    document.getElementById('view').hidden = true;
  }

  // Loads `program`.js and runs it on this page.
  window.startProgram = function (program) {
    if (typeof WebAssembly !== 'object') {
      showFailure('This browser cannot run WebAssembly, which the game needs.');
      return;
    }
    const host = new Host(program);
    // Until the program runs, any failure is a failure to load: a missing or
    // broken file, or a browser without what the program needs.
    let running = false;
    const failedToLoad = (why) => {
      if (!running) showFailure('The game could not be loaded: ' + why);
    };
    window.addEventListener('unhandledrejection', (e) => failedToLoad(String(e.reason)));
    window.addEventListener('error', (e) => failedToLoad(e.message));
    window.Module = {
      onRuntimeInitialized: () => (running = true),
      web: host,
      preRun: [() => host.store.load(Module.FS)],
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => showFailure('The game could not start: ' + what),
    };
    const script = document.createElement('script');
    script.src = program + '.js';
    script.onerror = () => showFailure('The game could not be loaded: ' + program + '.js is missing.');
    document.body.appendChild(script);
  };
})();
