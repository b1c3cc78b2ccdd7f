// The joiner page: a friend's browser joins the host that served it, over one
// WebSocket to /play, and shows the host's game with the browser build's own
// picture, sound, touch keys, answer field, display modes and page controls.
// The join code comes in the address's fragment (never sent in a request),
// goes into the hello and out of the address bar; the page asks for it when
// there is none. A page shown again after a phone slept rejoins by itself with
// the welcome's resume token. With "?test" in the address it keeps what the
// tests look at (window.pageTest), and with "&tap" too what its sound puts out.
import { AnswerField } from './answer.js';
import { PageControls } from './controls.js';
import { Picture } from './picture.js';
import { Sound } from './sound.js';
import { TouchControls } from './touch.js';
import { kKeyTable, kPalette, kSynth } from './data.js';
import { JoinerFrames, screenPicture } from './frames.js';
import { FramePieces, acknowledgementPacket, helloPacket, keyPacket, quitPacket, readHostPacket, readJoinCode }
  from './packets.js';

const kConnectMs = 5000;
// As the host's limit for any joiner: this long without a word is a lost link.
const kSilenceMs = 3000;
// The native joiner's lead on the host's tones, which absorbs a link's jitter.
const kToneLeadMs = 30;
const kGame = 'VantroPong';
// Where the page's lines are folded away, to leave the picture room (as host.js does).
const kSmallScreen = '(max-width: 700px), (max-height: 500px)';

const kRefusalWords = {
  wrongCode: 'the host refused the join code',
  full: 'the host has no room for another joiner',
  tooManyTries: 'the host refuses this address for a while after too many wrong codes',
  versionDiffers: 'the host runs another version of ' + kGame,
};

const kPrintable = (key) => key.length === 1 && key >= ' ' && key <= '~';

// The code a key sends, as bytes' values: the shared key table's for the keys
// in it (a keypad key follows NumLock, which the browser shows as the
// character it types), else the typed character; null for any other key.
export function gameKeyCode(code, key) {
  const entry = kKeyTable[code];
  if (entry) return entry[kPrintable(key) ? 1 : 0];
  return kPrintable(key) ? [key.charCodeAt(0)] : null;
}

// The second player's keys: each press and release goes to the host the
// moment it happens. While there is no link they are only remembered as
// held, so that a page back on its link sends what is held now, never a
// queue of old presses. touch.js and answer.js hand keys in here as they
// would to the browser build's keyboard queue.
class KeySender {
  constructor(send) {
    this.send = send;   // (pressed, code bytes) -> whether it went
    this.held = new Map();  // KeyboardEvent.code -> the code its press sent
  }
  press(code, key, down) {
    if (down === this.held.has(code)) return;
    if (down) {
      const game = gameKeyCode(code, key);
      if (!game) return;
      this.held.set(code, game);
      this.send(true, game);
    } else {
      const game = this.held.get(code);
      this.held.delete(code);
      this.send(false, game);
    }
  }
  tap(code, key) {
    const game = gameKeyCode(code, key);
    if (!game) return;
    this.send(true, game);
    this.send(false, game);
  }
  releaseAll() { for (const code of [...this.held.keys()]) this.press(code, '', false); }
  sendHeld() { for (const game of this.held.values()) this.send(true, game); }
}

// For the tests: a picture's indices as one number (FNV-1a), to tell
// whether the page ever showed a given picture.
export function pictureHash(indices) {
  let hash = 0x811c9dc5;
  for (const index of indices) hash = Math.imul(hash ^ index, 0x01000193) >>> 0;
  return hash;
}

// The fragment as typed: a stray "%" in a pasted link is taken as it is
// rather than stopping the page.
function decodedFragment(text) {
  try { return decodeURIComponent(text); } catch { return text; }
}

// Where the page keeps the code and token for a reload in the same tab.
const kStored = 'rally-joiner';
function stored() {
  try { return JSON.parse(sessionStorage.getItem(kStored)) || {}; } catch { return {}; }
}
function store(value) {
  try { sessionStorage.setItem(kStored, JSON.stringify(value)); } catch { /* kept in memory alone */ }
}

class Joiner {
  constructor(testing, tapping) {
    this.clock = { now: () => performance.now(), running: () => !document.hidden };
    this.picture = new Picture();
    this.sound = new Sound(this.clock, testing && tapping);
    this.sound.setShape(kSynth.highPassHz, kSynth.lowPassStageHz, kSynth.rampMs);
    this.controls = new PageControls(this.picture, 'rally', this.sound);
    this.keys = new KeySender((pressed, code) => this.sendKey(pressed, code));
    this.answer = new AnswerField(this.keys);
    this.touch = new TouchControls(this.keys, this.answer, () => this.picture.fit());
    this.frames = new JoinerFrames();
    this.socket = null;
    this.state = 'idle';  // idle, connecting, joined, lost, over
    this.role = null;
    this.code = null;
    this.token = null;
    this.shownIndices = null;
    this.test = testing ? { frames: [], tones: [], sent: [], states: [], inputs: [], pictures: new Set(), picture: null,
                            bytesTaken: 0 }
                        : null;
    if (this.test) {
      this.test.joiner = this;
      window.pageTest = this.test;
    }
    this.listen();
    this.sound.showHint();
  }

  // --- Words ---------------------------------------------------------------------
  say(state, words) {
    this.state = state;
    const message = document.getElementById('message');
    message.textContent = words;
    message.hidden = !words;
    document.getElementById('rejoin').hidden = state !== 'lost';
    if (this.test) this.test.states.push({ state, words });
  }

  over(words) {
    this.say('over', '');
    this.close();
    const panel = document.getElementById('ended');
    panel.querySelector('.why').textContent = words;
    panel.hidden = false;
  }

  // --- The code ------------------------------------------------------------------
  start() {
    const fragment = decodedFragment(location.hash.slice(1));
    // Out of the address bar at once, so that it is in no bookmark or shared link.
    if (location.hash) history.replaceState(null, '', location.pathname + location.search);
    const kept = stored();
    if (kept.token) this.token = new Uint8Array(kept.token);
    const read = fragment ? readJoinCode(fragment) : kept.code ? { code: kept.code } : null;
    if (read && read.code) {
      if (read.code !== kept.code) this.token = null;
      this.useCode(read.code);
      return;
    }
    this.askForCode(read ? read.why : '');
  }

  askForCode(why) {
    const form = document.getElementById('code-form');
    const field = document.getElementById('code');
    const problem = document.getElementById('code-problem');
    form.hidden = false;
    problem.textContent = why;
    problem.hidden = !why;
    field.focus({ preventScroll: true });
    form.onsubmit = (e) => {
      e.preventDefault();
      const read = readJoinCode(field.value);
      if (!read.code) {
        problem.textContent = read.why;
        problem.hidden = false;
        return;
      }
      form.hidden = true;
      this.sound.heardFirst();
      this.token = null;
      this.useCode(read.code);
    };
  }

  useCode(code) {
    this.code = code;
    store({ code, token: this.token ? [...this.token] : null });
    this.join();
  }

  // --- The link --------------------------------------------------------------------
  join() {
    this.close();
    this.frames.forget();
    this.pieces = new FramePieces();
    this.sequence = 0;
    this.toneOffsetMs = null;
    this.toneEndMs = 0;
    this.say('connecting', 'connecting to the host...');
    const socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/play');
    socket.binaryType = 'arraybuffer';
    this.socket = socket;
    this.heardMs = performance.now();
    this.connectTimer = setTimeout(() => this.lost('no welcome from the host'), kConnectMs);
    socket.onopen = () => this.sendControl(helloPacket(0, this.code, this.token));
    socket.onmessage = (e) => {
      if (socket !== this.socket) return;
      this.heardMs = performance.now();
      if (!(e.data instanceof ArrayBuffer)) return;
      if (this.test) this.test.bytesTaken += e.data.byteLength;
      this.take(new Uint8Array(e.data));
    };
    socket.onclose = () => { if (socket === this.socket) this.lost(); };
    clearInterval(this.silenceTimer);
    this.silenceTimer = setInterval(() => this.checkSilence(), 500);
  }

  checkSilence() {
    if (this.state === 'joined' && performance.now() - this.heardMs >= kSilenceMs) this.lost();
  }

  close() {
    clearTimeout(this.connectTimer);
    clearInterval(this.silenceTimer);
    if (!this.socket) return;
    const socket = this.socket;
    this.socket = null;
    socket.onclose = socket.onmessage = socket.onopen = null;
    socket.close();
  }

  lost(words = 'the link to the host was lost') {
    if (this.state === 'over') return;
    this.close();
    this.say('lost', words);
  }

  // Leaving for good: the host frees the seat at once rather than after a
  // silence, and the token is let go.
  quit() {
    if (this.socket && this.socket.readyState === WebSocket.OPEN) this.sendControl(quitPacket(this.sequence));
    store({});
    this.over('you left the game');
  }

  sendControl(packet) {
    if (!this.socket || this.socket.readyState !== WebSocket.OPEN) return false;
    this.socket.send(packet);
    this.sequence += 1;
    if (this.test) this.test.sent.push({ bytes: [...packet], ms: performance.now() });
    return true;
  }

  sendKey(pressed, code) {
    if (this.state !== 'joined' || this.role !== 'player') return;
    this.sendControl(keyPacket(this.sequence, pressed, code));
  }

  // --- What the host says ------------------------------------------------------------
  take(bytes) {
    const packet = readHostPacket(bytes);
    if (!packet) return;
    switch (packet.kind) {
      case 'welcome':
        clearTimeout(this.connectTimer);
        this.role = packet.role;
        this.token = packet.token;
        store({ code: this.code, token: [...this.token] });
        this.say('joined', '');
        document.body.dataset.role = this.role;
        this.sound.setNeeded(true);
        this.keys.sendHeld();
        return;
      case 'refused':
        store({});
        this.over(kRefusalWords[packet.refusal]);
        return;
      case 'end':
        store({});
        this.over('the host ended the game');
        return;
      case 'remoteInput':
        document.body.dataset.input = packet.input;
        if (this.test) this.test.inputs.push(packet.input);
        this.answer.setWanted(packet.input === 'typing' ? 'text' : '', this.touch.shown());
        this.picture.fit();
        return;
      case 'tone':
        this.play(packet);
        return;
      case 'piece': {
        // A frame too long for one datagram, whole once its last piece came.
        const whole = this.pieces.take(packet);
        const frame = whole && readHostPacket(whole);
        if (frame && frame.kind === 'frame') this.takeFrame(frame);
        return;
      }
      case 'frame':
        this.takeFrame(packet);
        return;
    }
  }

  // Frames are unpacked one after another, in the order they came.
  takeFrame(frame) {
    if (this.test) frame.arrivedMs = performance.now();
    this.framing = (this.framing || Promise.resolve()).then(() => this.showFrame(frame));
  }

  async showFrame(frame) {
    const socket = this.socket;
    const screen = await this.frames.take(frame);
    if (socket !== this.socket) return;
    if (!screen) {
      // The picture on screen sent again: its acknowledgement was lost.
      if (this.frames.shown === frame.frame) this.socket.send(acknowledgementPacket(frame.frame));
      return;
    }
    this.socket.send(acknowledgementPacket(frame.frame));
    this.draw(screenPicture(screen));
    if (this.test) this.test.frames.push({ frame: frame.frame, arrivedMs: frame.arrivedMs, ms: performance.now() });
  }

  // Only the rows that changed are turned into colours again.
  draw(picture) {
    const { width, height, indices, paletteSize } = picture;
    const before = this.shownIndices;
    let first = 0;
    let last = height - 1;
    if (before && before.length === indices.length) {
      const same = (row) => {
        for (let i = row * width; i < (row + 1) * width; ++i) if (before[i] !== indices[i]) return false;
        return true;
      };
      while (first <= last && same(first)) ++first;
      while (last >= first && same(last)) --last;
      if (first > last) return;
    }
    if (!this.rgba || this.rgba.length !== width * height * 4) this.rgba = new Uint8ClampedArray(width * height * 4);
    for (let i = first * width; i < (last + 1) * width; ++i) {
      const colour = indices[i] * 3;
      this.rgba.set([kPalette[colour], kPalette[colour + 1], kPalette[colour + 2], 255], i * 4);
    }
    this.shownIndices = indices.slice();
    this.picture.show(this.rgba, this.shownIndices, width, height, paletteSize, kPalette, first, last - first + 1);
    if (this.test) {
      this.test.picture = { width, height, indices: this.shownIndices };
      this.test.pictures.add(pictureHash(this.shownIndices));
    }
  }

  // At once, on the page's clock: only the differences between the tones'
  // starts matter, and a tone never starts before the one before it ends.
  play(tone) {
    const now = this.clock.now();
    if (this.toneOffsetMs === null) this.toneOffsetMs = now + kToneLeadMs - tone.startMs;
    const start = Math.max(tone.startMs + this.toneOffsetMs, this.toneEndMs, now);
    this.sound.play(start, tone.durationMs, tone.frequencyHz, (kSynth.squareLevel * this.controls.volume) / 100);
    this.toneEndMs = start + tone.durationMs;
    if (this.test) this.test.tones.push({ startMs: start, durationMs: tone.durationMs, hz: tone.frequencyHz });
  }

  // --- The page ----------------------------------------------------------------------
  listen() {
    window.addEventListener('keydown', (e) => this.onKey(e, true));
    window.addEventListener('keyup', (e) => this.onKey(e, false));
    window.addEventListener('pointerdown', () => this.sound.heardFirst());
    window.addEventListener('blur', () => this.keys.releaseAll());
    window.addEventListener('resize', () => this.picture.fit());
    if (window.ResizeObserver) new ResizeObserver(() => this.picture.fit()).observe(document.getElementById('stage'));
    document.addEventListener('fullscreenchange', () => this.picture.fit());
    // A phone that slept or went to another app may have frozen or killed the
    // socket without a word: shown again, the page looks at once.
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) this.sound.standStill();
      else this.shownAgain();
    });
    window.addEventListener('pageshow', (e) => { if (e.persisted) this.shownAgain(); });
    // Closed or left for another page: the host hears so. A page the browser
    // only puts aside (persisted) keeps its token for when it is shown again.
    window.addEventListener('pagehide', (e) => {
      if (!e.persisted && this.socket && this.socket.readyState === WebSocket.OPEN) this.sendControl(quitPacket(this.sequence));
      this.close();
      if (this.state !== 'over') this.say('lost', 'the link to the host was lost');
    });
    document.getElementById('rejoin').addEventListener('click', () => this.join());
    document.getElementById('leave').addEventListener('click', () => this.quit());
    if (!document.fullscreenEnabled) document.getElementById('fullscreen').hidden = true;
    if (window.matchMedia && window.matchMedia(kSmallScreen).matches) document.querySelector('details.keys').open = false;
    this.picture.fit();
  }

  shownAgain() {
    this.sound.wake();
    if (this.state === 'lost' || (this.state === 'connecting' && !this.socket)) this.join();
    else if (this.state === 'joined' && performance.now() - this.heardMs >= kSilenceMs) this.join();
  }

  // The key goes to the host first: starting the sound device at the first
  // key takes tens of milliseconds, which the key need not wait for.
  onKey(e, down) {
    this.takeKey(e, down);
    this.sound.heardFirst();
    if (down) this.sound.wake();
  }

  takeKey(e, down) {
    if (e.target && e.target.id === 'code') return;
    // Text typed into the answer's field comes as the field's input events.
    if (this.answer.owns(e)) return;
    if (down && !this.answer.typedInto(e)) this.touch.otherInput();
    if (this.controls.pageKey(e, down)) { e.preventDefault(); return; }
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    if (gameKeyCode(e.code, e.key)) e.preventDefault();
    if (e.repeat) return;
    this.keys.press(e.code, e.key, down);
  }
}

// Words instead of a blank page where the browser lacks what the page needs.
export function missingInterfaces() {
  return ['WebSocket', 'DecompressionStream'].filter((name) => typeof window[name] !== 'function');
}

export function startJoiner() {
  const missing = missingInterfaces();
  if (missing.length) {
    const message = document.getElementById('message');
    message.textContent = 'This browser lacks ' + missing.join(' and ') +
                          ', which this page needs to show the game: open the link in a newer browser.';
    message.hidden = false;
    return null;
  }
  const search = new URLSearchParams(location.search);
  const joiner = new Joiner(search.has('test'), search.has('tap'));
  joiner.start();
  return joiner;
}
