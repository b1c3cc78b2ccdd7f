// The keyboard queue the program takes its keys from, one line an event (the
// format platform/web/page_keys.h reads), and the keys held meanwhile.
import { delay } from './clock.js';

export class KeyQueue {
  constructor(clock) {
    this.clock = clock;
    this.lines = [];
    this.held = new Set();
    this.waiter = null;
    this.gameKeys = new Set();
  }

  // The keys the program plays with (KeyboardEvent.code names, apart by
  // spaces): the browser does nothing else with them.
  setGameKeys(names) { this.gameKeys = new Set(names.split(' ').filter((n) => n)); }
  isGameKey(e) { return this.gameKeys.has(e.code) || e.key.length === 1; }

  take() { return this.lines.splice(0).join('\n'); }

  // Returns when a key comes, at once if one has, or after `longestMs`.
  async next(longestMs) {
    if (this.lines.length) return delay(0);
    await Promise.race([delay(longestMs), new Promise((resolve) => (this.waiter = resolve))]);
    this.waiter = null;
  }

  add(e, down) {
    const key = e.key.length === 1 ? e.key : '';
    if (down) this.held.add(e.code);
    else this.held.delete(e.code);
    this.queue(down, e.code, key, e.repeat);
  }

  // A key held or let go that no keyboard event brought (an on-screen key, a
  // pad): `code` names the key as KeyboardEvent.code does, `key` is what it types.
  press(code, key, down) {
    if (down === this.held.has(code)) return;
    if (down) this.held.add(code);
    else this.held.delete(code);
    this.queue(down, code, key, false);
  }

  // A key pressed and let go at once, as a typed character is.
  tap(code, key) {
    this.queue(true, code, key, false);
    this.queue(false, code, key, false);
  }

  // A key let go while the page had no focus sends no keyup: it would repeat
  // for ever.
  releaseAll() {
    for (const code of this.held) this.queue(false, code, '', false);
    this.held.clear();
  }

  queue(down, code, key, repeat) {
    this.lines.push([down ? 'd' : 'u', code, key, this.clock.now(), repeat ? 'r' : '-'].join('\t'));
    if (this.waiter) this.waiter();
  }
}
