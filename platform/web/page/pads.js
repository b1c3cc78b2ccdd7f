// Gamepads, read at every animation frame and turned into the keys the game
// already reads, as the window turns them (platform/window/gamepads.h):
//   first pad:  D-pad and left stick - the arrow keys; A - Enter; B and Back -
//               Escape; Start - "P"
//   second pad: up and down (D-pad or left stick) - "8" and "2"
// A held control is a held key, which the platform repeats.

// The standard mapping's buttons.
const kA = 0, kB = 1, kBack = 8, kStart = 9, kUp = 12, kDown = 13, kLeft = 14, kRight = 15;
// The stick points past kStickPress, and is back in the middle below
// kStickRelease, so that one resting near the edge does not chatter (the
// window's 16000 and 8000 of 32767).
const kStickPress = 16000 / 32767;
const kStickRelease = 8000 / 32767;

// [code, key] of each key a pad gives, by what holds it.
const kFirstPad = [
  ['ArrowUp', '', (p, s) => pressed(p, kUp) || s.up],
  ['ArrowDown', '', (p, s) => pressed(p, kDown) || s.down],
  ['ArrowLeft', '', (p, s) => pressed(p, kLeft) || s.left],
  ['ArrowRight', '', (p, s) => pressed(p, kRight) || s.right],
  ['Enter', '', (p) => pressed(p, kA)],
  ['Escape', '', (p) => pressed(p, kB) || pressed(p, kBack)],
  ['KeyP', 'P', (p) => pressed(p, kStart)],
];
const kSecondPad = [
  ['Numpad8', '8', (p, s) => pressed(p, kUp) || s.up],
  ['Numpad2', '2', (p, s) => pressed(p, kDown) || s.down],
];

function pressed(pad, button) {
  const b = pad.buttons[button];
  return b !== undefined && (b.pressed || b.value > 0.5);
}

export class Gamepads {
  // `keys`: the keyboard queue; `used`: called when a pad gives a key.
  constructor(keys, used) {
    this.keys = keys;
    this.used = used;
    this.held = [new Set(), new Set()];
    this.sticks = [{}, {}];
    this.polling = false;
    if (!navigator.getGamepads) return;
    window.addEventListener('gamepadconnected', () => this.start());
    if ([...navigator.getGamepads()].some((p) => p)) this.start();
  }

  start() {
    if (this.polling) return;
    this.polling = true;
    const frame = () => {
      if (this.poll()) requestAnimationFrame(frame);
      else this.polling = false;
    };
    requestAnimationFrame(frame);
  }

  // Returns whether any pad is still there.
  poll() {
    const pads = [...navigator.getGamepads()].filter((p) => p && p.connected !== false).slice(0, 2);
    [kFirstPad, kSecondPad].forEach((controls, slot) => {
      const pad = pads[slot];
      const stick = pad ? this.stick(slot, pad) : {};
      for (const [code, key, holds] of controls) {
        const down = pad !== undefined && holds(pad, stick);
        if (down === this.held[slot].has(code)) continue;
        if (down) this.held[slot].add(code);
        else this.held[slot].delete(code);
        this.keys.press(code, key, down);
        if (down) this.used();
      }
    });
    return pads.length > 0;
  }

  // The left stick's directions, each with its own hysteresis.
  stick(slot, pad) {
    const was = this.sticks[slot];
    const [x = 0, y = 0] = pad.axes;
    const past = (value, held) => value > (held ? kStickRelease : kStickPress);
    const now = { up: past(-y, was.up), down: past(y, was.down), left: past(-x, was.left), right: past(x, was.right) };
    this.sticks[slot] = now;
    return now;
  }
}
