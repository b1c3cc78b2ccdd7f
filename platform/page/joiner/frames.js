// The frames a joiner holds: the last ones it showed, by number, as the bases
// the host's deltas are made on; which frame it shows next; and a screen as
// the picture the page draws, the text screen in the 8 x 16 font as the
// game's window draws it.
import { applyFrame } from './packets.js';
import { kFont8x16 } from './data.js';

// As many as the host keeps (docs/network.md).
export const kKeptFrames = 30;

export class JoinerFrames {
  constructor() { this.forget(); }

  // Resolves with the screen to show for `frame` (a packet read), or null
  // when it is not newer than the one on screen, has no base held, or is damaged.
  async take(frame) {
    if (frame.frame <= this.shown) return null;
    const base = frame.keyframe ? null : this.held(frame.base);
    if (!frame.keyframe && !base) return null;
    const screen = await applyFrame(frame, base);
    // A newer one may have been shown while this one unpacked.
    if (!screen || frame.frame <= this.shown) return null;
    this.shown = frame.frame;
    this.kept[frame.frame % kKeptFrames] = { number: frame.frame, screen };
    return screen;
  }

  // Frame n is kept at n % kKeptFrames, so a base is held for the next
  // kKeptFrames frame numbers at most, as the host keeps it.
  held(number) {
    const kept = this.kept[number % kKeptFrames];
    return kept && kept.number === number ? kept.screen : null;
  }

  // A new link: the host holds no base of ours, and sends a whole frame first.
  forget() {
    this.kept = new Array(kKeptFrames).fill(null);
    this.shown = 0;
  }
}

// The screen as palette indices: { width, height, indices, paletteSize }.
export function screenPicture(screen) {
  if (screen.mode === 'graphics') return { width: 320, height: 200, indices: screen.bytes, paletteSize: 256 };
  const width = 640;
  const indices = new Uint8Array(width * 400);
  for (let row = 0; row < 25; ++row) {
    for (let column = 0; column < 80; ++column) {
      const cell = (row * 80 + column) * 2;
      const glyph = screen.bytes[cell] * 16;
      const colour = screen.bytes[cell + 1] & 15;
      for (let line = 0; line < 16; ++line) {
        const bits = kFont8x16[glyph + line];
        const at = (row * 16 + line) * width + column * 8;
        for (let bit = 0; bit < 8; ++bit) indices[at + bit] = bits & (0x80 >> bit) ? colour : 0;
      }
    }
  }
  return { width, height: 400, indices, paletteSize: 16 };
}
