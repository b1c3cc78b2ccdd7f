// The joiner's side of the network protocol (docs/network.md, "The packets"):
// the host's packets read, the joiner's written, and the join code as a person
// types it. Little-endian, every packet starting with its kind. Pure: it
// calls no browser interface but DecompressionStream, so Node runs it too.

export const kHelloMagic = [0x56, 0x50, 0x6e, 0x70];  // "VPnp"
export const kProtocolVersion = 2;
export const kJoinCodeLength = 9;
export const kJoinCodeGroup = 3;
export const kJoinCodeAlphabet = 'ABCDEFGHJKMNPQRSTUVWXYZ23456789';
export const kTokenLength = 8;

const kJoiner = { hello: 1, key: 2, acknowledged: 4, quit: 5 };
const kHost = { welcome: 1, refused: 2, frame: 3, tone: 4, end: 5, remoteInput: 6, piece: 7 };
// A frame longer than this comes in pieces, each at most this long.
const kLongestFrameDatagram = 1200;
export const kRoles = { 1: 'player', 2: 'watcher' };
export const kRefusals = { 1: 'wrongCode', 2: 'full', 3: 'tooManyTries', 4: 'versionDiffers' };
export const kRemoteInputs = { 0: 'none', 1: 'typing', 2: 'paddle' };

// The screens' shapes: rows, and each row's bytes (graphics: 320 palette
// indices; text: 80 cells of character and colour).
export const kModes = {
  0: { name: 'graphics', rows: 200, rowBytes: 320 },
  1: { name: 'text', rows: 25, rowBytes: 160 },
};

function get32(bytes, at) {
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
}
// A 64-bit count as a Number: exact to 2^53, which a tone's microseconds never reach.
function get64(bytes, at) { return get32(bytes, at) + get32(bytes, at + 4) * 2 ** 32; }
function put32(out, value) { out.push(value & 255, (value >>> 8) & 255, (value >>> 16) & 255, (value >>> 24) & 255); }

// The host's packet in `bytes` (a Uint8Array), or null when it is not well
// formed; a frame's rows stay packed until applyFrame.
export function readHostPacket(bytes) {
  if (!bytes.length) return null;
  switch (bytes[0]) {
    case kHost.welcome:
      if (bytes.length !== 2 + kTokenLength || !kRoles[bytes[1]]) return null;
      {
        const token = bytes.slice(2, 2 + kTokenLength);
        if (token.every((b) => b === 0)) return null;
        return { kind: 'welcome', role: kRoles[bytes[1]], token };
      }
    case kHost.refused: {
      const versions = bytes.length >= 2 && bytes[1] === 4;
      if (bytes.length !== (versions ? 4 : 2) || !kRefusals[bytes[1]]) return null;
      return { kind: 'refused', refusal: kRefusals[bytes[1]], hostVersion: versions ? bytes[2] | (bytes[3] << 8) : 0 };
    }
    case kHost.frame:
      if (bytes.length < 12 || bytes[9] > 1 || bytes[10] > 1) return null;
      return { kind: 'frame', frame: get32(bytes, 1), base: get32(bytes, 5), keyframe: bytes[9] === 1,
               mode: kModes[bytes[10]].name, rows: bytes.subarray(11) };
    case kHost.tone:
      if (bytes.length !== 25) return null;
      return { kind: 'tone', startMs: get64(bytes, 1) / 1000, durationMs: get64(bytes, 9) / 1000,
               frequencyHz: get64(bytes, 17) / 1000 };
    case kHost.end:
      if (bytes.length !== 2) return null;
      return { kind: 'end', status: bytes[1] };
    case kHost.remoteInput:
      if (bytes.length !== 2 || !kRemoteInputs[bytes[1]]) return null;
      return { kind: 'remoteInput', input: kRemoteInputs[bytes[1]] };
    case kHost.piece:
      if (bytes.length <= 11 || bytes.length > kLongestFrameDatagram || bytes[10] < 2 || bytes[9] >= bytes[10]) return null;
      return { kind: 'piece', frame: get32(bytes, 1), base: get32(bytes, 5), piece: bytes[9], pieces: bytes[10],
               bytes: bytes.subarray(11) };
    default:
      return null;
  }
}

// The pieces of the frames that come in pieces, put together: they come in
// any order, copies and the next frame's among them, and some never; the
// pieces of the few newest frames are kept, and of an older one dropped.
export class FramePieces {
  static kFramesAtOnce = 4;
  constructor() { this.frames = []; }  // the newest last

  // The frame's packet once `piece` was the last of it missing, else null.
  take(piece) {
    let frame = this.frames.find((f) => f.number === piece.frame && f.base === piece.base &&
                                        f.parts.length === piece.pieces);
    if (!frame) {
      if (this.frames.length === FramePieces.kFramesAtOnce) this.frames.shift();
      frame = { number: piece.frame, base: piece.base, parts: new Array(piece.pieces).fill(null), missing: piece.pieces };
      this.frames.push(frame);
    }
    if (frame.parts[piece.piece]) return null;  // a copy of one already come
    frame.parts[piece.piece] = piece.bytes.slice();
    if (--frame.missing > 0) return null;
    this.frames.splice(this.frames.indexOf(frame), 1);
    const whole = new Uint8Array(frame.parts.reduce((n, part) => n + part.length, 0));
    let at = 0;
    for (const part of frame.parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }
}

// --- What the joiner sends ---------------------------------------------------
// `code`: the join code's characters (readJoinCode's); `token`: the welcome's,
// or null for none.
export function helloPacket(sequence, code, token) {
  const out = [kJoiner.hello];
  put32(out, sequence);
  out.push(...kHelloMagic, kProtocolVersion & 255, kProtocolVersion >>> 8);
  for (const c of code) out.push(c.charCodeAt(0));
  for (let i = 0; i < kTokenLength; ++i) out.push(token ? token[i] : 0);
  return new Uint8Array(out);
}

// `code`: the key's code as bytes' values (one character, or 0 and a scan code).
export function keyPacket(sequence, pressed, code) {
  const out = [kJoiner.key];
  put32(out, sequence);
  out.push(pressed ? 1 : 0, code.length, ...code);
  return new Uint8Array(out);
}

export function quitPacket(sequence) {
  const out = [kJoiner.quit];
  put32(out, sequence);
  return new Uint8Array(out);
}

export function acknowledgementPacket(frame) {
  const out = [kJoiner.acknowledged];
  put32(out, frame);
  return new Uint8Array(out);
}

// --- The join code --------------------------------------------------------------
// The code a person typed or pasted, in either case, with or without the
// dashes between its groups (and the spaces a paste may bring around it):
// { code } or { why }, in the native joiner's words.
export function readJoinCode(typed) {
  const example = 'a join code is ' + kJoinCodeLength + ' letters and digits, such as K7Q-2MX-HPR';
  const text = typed.trim();
  if (!text) return { why: 'the join code is empty: ' + example };
  let code = '';
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    // A dash goes only between two groups, once.
    if (c === '-' && code && code.length % kJoinCodeGroup === 0 && code.length < kJoinCodeLength && text[i - 1] !== '-')
      continue;
    if (c < '!' || c > '~') return { why: 'the join code holds a space or a character that is not in a join code: ' + example };
    code += c.toUpperCase();
  }
  for (const c of code)
    if (!kJoinCodeAlphabet.includes(c)) return { why: "'" + c + "' is not in a join code, which has no 0, O, 1, I or L: " + example };
  if (code.length !== kJoinCodeLength)
    return { why: "'" + text + "' is " + (code.length < kJoinCodeLength ? 'too short' : 'too long') + ': ' + example };
  return { code };
}

// --- Frames ---------------------------------------------------------------------
async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The screen a frame makes: a keyframe alone, a delta on `base` (the screen
// of its base frame: { mode, bytes }, the rows one after the other). Resolves
// with the new screen, or with null when the frame cannot be applied (no base,
// one of another mode, or rows that do not unpack into whole rows of the screen).
export async function applyFrame(frame, base) {
  if (!frame.keyframe && (!base || base.mode !== frame.mode)) return null;
  const shape = Object.values(kModes).find((m) => m.name === frame.mode);
  let body;
  try {
    body = await inflate(frame.rows);
  } catch {
    return null;
  }
  const step = 1 + shape.rowBytes;
  if (body.length > shape.rows * step || body.length % step !== 0) return null;
  const bytes = frame.keyframe ? new Uint8Array(shape.rows * shape.rowBytes) : base.bytes.slice();
  // A cell no row names is a blank in the usual grey, as the host's own screen starts.
  if (frame.keyframe && frame.mode === 'text') for (let i = 0; i < bytes.length; i += 2) bytes.set([32, 7], i);
  for (let at = 0; at < body.length; at += step) {
    const row = body[at];
    if (row >= shape.rows) return null;
    bytes.set(body.subarray(at + 1, at + step), row * shape.rowBytes);
  }
  return { mode: frame.mode, bytes };
}
