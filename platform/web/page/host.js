// The page's side of the browser backend, which platform/web/web_backend.cpp
// reaches as Module.web: the calls the program makes, each handed to the part
// of the page that answers it (clock.js, keys.js, picture.js, sound.js,
// storage.js, controls.js, answer.js, touch.js, pads.js), and the page's
// events handed on to them. With
// "?test" in the address it also keeps what the tests look at
// (window.pageTest), and with "&tap" too what its sound puts out.
import { delay, ProgramClock } from './clock.js';
import { AnswerField } from './answer.js';
import { PageControls } from './controls.js';
import { KeyQueue } from './keys.js';
import { Gamepads } from './pads.js';
import { Picture } from './picture.js';
import { Sound } from './sound.js';
import { StoredFile, keepStoredAside, storedText, storeText } from './storage.js';
import { TouchControls } from './touch.js';

// Where the page's lines are folded away, to leave the picture room.
const kSmallScreen = '(max-width: 700px), (max-height: 500px)';

export class Host {
  constructor(program, testing, tapping) {
    this.clock = new ProgramClock();
    this.keys = new KeyQueue(this.clock);
    this.picture = new Picture();
    this.sound = new Sound(this.clock, testing && tapping);
    this.controls = new PageControls(this.picture, program, this.sound);
    this.answer = new AnswerField(this.keys);
    this.touch = new TouchControls(this.keys, this.answer, () => this.picture.fit());
    this.pads = new Gamepads(this.keys, () => this.touch.otherInput());
    this.store = null;
    this.frameAsked = false;
    this.over = false;
    this.test = testing ? { frames: [], changes: [], tones: [], firstPictureMs: null, clock: this.clock, host: this } : null;
    if (this.test) {
      window.pageTest = this.test;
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
    this.sound.showHint();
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
      // once, and the page would spin on it to the deadline. What this adds to
      // a sleep, the program's next pacing loop makes up.
      const started = await Promise.race([delay(Math.ceil(wakeMs - this.clock.now())).then(() => false),
                                          this.sound.whenStarted()]);
      this.sound.stopWaiting();
      if (started || (this.clock.running() && this.clock.now() >= wakeMs)) return;
    }
  }

  async idle(longestMs) {
    if (!this.clock.running()) await this.clock.whenRunning();
    await this.keys.next(longestMs);
  }

  takeKeys() { return this.keys.take(); }
  // `kind`: what typed answer the program reads, "" for none (page_input.h).
  inputWanted(kind) { this.answer.setWanted(kind, this.touch.shown()); }
  setGameKeys(names) { this.keys.setGameKeys(names); }

  // The program's one file `name`, kept between runs under a storage key of
  // the program's settings `folder`.
  keepFile(folder, name) {
    this.store = new StoredFile(name, folder + ':' + name);
    this.store.load(Module.FS);
  }
  keepFiles() { if (this.store) this.store.keep(Module.FS); }
  // Text the program keeps under `key` (its host settings), as UTF-8 bytes.
  storedText(key) { return storedText(key); }
  storeText(key, bytes) { return storeText(key, bytes); }
  keepStoredAside(key) { return keepStoredAside(key); }
  // The host's settings that the page keeps: as the program found them stored,
  // and as the player has left them since.
  applySettings(muted, display, volume, notices) {
    this.controls.noticesOn = notices;
    this.controls.setMuted(muted);
    this.controls.setVolume(volume, false);
    document.getElementById('stage').dataset.display = display;
  }
  pageSettings() {
    return { fullscreen: document.fullscreenElement !== null, muted: this.sound.muted, volume: this.controls.volume,
             display: document.getElementById('stage').dataset.display || 'sharp' };
  }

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

  // `areas`: x, y, width and height of each part that changed.
  showPicture(rgba, indices, width, height, paletteSize, palette, areas) {
    this.picture.showAreas(rgba, indices, width, height, paletteSize, palette, areas);
    if (this.test) {
      if (this.test.firstPictureMs === null) this.test.firstPictureMs = performance.now();
      this.test.frames.push(performance.now());
    }
  }

  soundRunning() {
    this.sound.readClock();
    return this.sound.running();
  }
  soundNeeded(needed) { this.sound.setNeeded(needed); }
  soundShape(highPassHz, lowPassStageHz, rampMs) { this.sound.setShape(highPassHz, lowPassStageHz, rampMs); }
  tonePlay(atMs, lengthMs, hz, amplitude) { this.sound.play(atMs, lengthMs, hz, amplitude); }
  toneAsked(startMs, durationMs, hz) { if (this.test) this.test.tones.push({ startMs, durationMs, hz }); }

  // A notice of the program's, under the picture for a moment.
  showNote(text) { this.controls.showNote(text); }

  ended(status) {
    this.over = true;
    this.controls.showEnded(status);
  }

  // For the tests (sound.js).
  keptSamples() { return this.sound.keptSamples(); }

  // --- The page ---------------------------------------------------------------
  listen() {
    window.addEventListener('keydown', (e) => this.onKey(e, true));
    window.addEventListener('keyup', (e) => this.onKey(e, false));
    window.addEventListener('pointerdown', () => this.sound.heardFirst());
    window.addEventListener('blur', () => this.keys.releaseAll());
    document.addEventListener('visibilitychange', () => (document.hidden ? this.sound.standStill() : this.sound.wake()));
    window.addEventListener('resize', () => this.picture.fit());
    if (window.ResizeObserver) new ResizeObserver(() => this.picture.fit()).observe(document.getElementById('stage'));
    if (window.matchMedia && window.matchMedia(kSmallScreen).matches) document.querySelector('details.keys').open = false;
    document.addEventListener('fullscreenchange', () => this.picture.fit());
    this.picture.fit();
  }

  onKey(e, down) {
    this.sound.heardFirst();
    if (down) this.sound.wake();
    // Text typed into the answer's field comes as the field's input events.
    if (this.answer.owns(e)) return;
    if (down && !this.answer.typedInto(e)) this.touch.otherInput();
    if (this.controls.pageKey(e, down)) { e.preventDefault(); return; }
    if (e.ctrlKey || e.metaKey) return;
    if (this.keys.isGameKey(e)) e.preventDefault();
    if (this.over) return;
    this.keys.add(e, down);
  }
}
