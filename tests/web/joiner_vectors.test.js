// One protocol, proven both ways: packets the host's C++ makes (joiner_vectors
// host: frames on bases in an order that tries them, a text screen, a frame
// in pieces, welcomes, every refusal, tones, remote input, the end) read by the joiner page's own reader in Chromium
// to the same values and the same indexed pixels as the native joiner's; and
// packets the page writes (hello, keys, acknowledgement, quit) read by the
// host's readJoinerPacket (joiner_vectors read) as what the page meant.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launch, serve, sourceDir } from './browser.js';

const joinerDir = process.env.JOINER_DIR || path.join(sourceDir, 'build/default/platform/page/joiner_page');
const vectorsProgram = process.env.JOINER_VECTORS || path.join(sourceDir, 'build/default/tests/joiner_vectors');

let server, chromium, page;
before(async () => {
  server = await serve([joinerDir], { '/vectors.html': '<!doctype html><html lang="en"><title>vectors</title></html>' });
  chromium = await launch();
  page = await chromium.browser.newPage();
  await page.goto(server.origin + '/vectors.html');
});
after(async () => {
  await chromium?.close();
  await server?.close();
});

const hexOf = (bytes) => Buffer.from(bytes).toString('hex');

// The generator is built with the protocol's version 2 (tests/CMakeLists.txt).
const kNoVectors = existsSync(vectorsProgram) ? false : `no ${vectorsProgram}: this build has no protocol version 2`;

test("the host's packets read by the page as the native joiner reads them", { timeout: 60000, skip: kNoVectors },
     async () => {
  const vectors = JSON.parse(execFileSync(vectorsProgram, ['host'], { maxBuffer: 64 << 20 }).toString());
  const read = await page.evaluate(async (vectors) => {
    const { FramePieces, readHostPacket } = await import('/packets.js');
    const { JoinerFrames, screenPicture } = await import('/frames.js');
    const hexOf = (bytes) => [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
    const frames = new JoinerFrames();
    const pieces = new FramePieces();
    const frameShown = async (packet, seen) => {
      Object.assign(seen, { frame: packet.frame, base: packet.base, keyframe: packet.keyframe, mode: packet.mode });
      const screen = await frames.take(packet);
      seen.shown = screen !== null;
      if (screen) {
        const picture = screenPicture(screen);
        seen.picture = { width: picture.width, height: picture.height, paletteSize: picture.paletteSize,
                         indices: hexOf(picture.indices) };
      }
    };
    const out = [];
    for (const { bytes } of vectors) {
      const packet = readHostPacket(new Uint8Array(bytes.match(/../g)?.map((h) => parseInt(h, 16)) || []));
      if (!packet) { out.push(null); continue; }
      const { kind } = packet;
      const seen = { kind };
      if (kind === 'welcome') Object.assign(seen, { role: packet.role, token: hexOf(packet.token) });
      if (kind === 'remoteInput') seen.input = packet.input;
      if (kind === 'refused') Object.assign(seen, { refusal: packet.refusal, hostVersion: packet.hostVersion });
      if (kind === 'tone') Object.assign(seen, { startMs: packet.startMs, durationMs: packet.durationMs,
                                                 frequencyHz: packet.frequencyHz });
      if (kind === 'end') seen.status = packet.status;
      if (kind === 'frame') await frameShown(packet, seen);
      if (kind === 'piece') {
        Object.assign(seen, { piece: packet.piece, pieces: packet.pieces });
        const whole = pieces.take(packet);
        const frame = whole && readHostPacket(whole);
        seen.completes = Boolean(frame && frame.kind === 'frame');
        if (seen.completes) await frameShown(frame, seen);
      }
      out.push(seen);
    }
    return out;
  }, vectors);
  assert.equal(read.length, vectors.length);
  // Every kind of packet is among the vectors, and frames both shown and not.
  const kinds = new Set(vectors.map((v) => v.read && v.read.kind));
  for (const kind of ['welcome', 'refused', 'frame', 'piece', 'tone', 'remoteInput', 'end', null])
    assert.ok(kinds.has(kind), `no ${kind}`);
  assert.ok(vectors.some((v) => v.read?.completes && v.read.shown), 'no frame put together from its pieces');
  assert.ok(vectors.some((v) => v.read?.shown === false) && vectors.some((v) => v.read?.mode === 'text' && v.read.shown));
  vectors.forEach((vector, i) => {
    const { picture: expected, ...values } = vector.read || {};
    const { picture, ...seen } = read[i] || {};
    assert.deepEqual(seen, values, vector.name);
    if (expected) {
      assert.deepEqual({ ...picture, indices: undefined }, { ...expected, indices: undefined }, vector.name);
      // The first pixel that differs, rather than two megabytes of hex.
      const at = [...picture.indices].findIndex((c, j) => c !== expected.indices[j]);
      assert.equal(at, -1, `${vector.name}: the pictures differ from pixel ${Math.floor(at / 2)} on`);
    }
  });
});

test("the page's packets read by the host as the page meant them", { skip: kNoVectors }, async () => {
  const written = await page.evaluate(async () => {
    const p = await import('/packets.js');
    const token = [0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88];
    const hexOf = (bytes) => [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
    return [
      [0, hexOf(p.helloPacket(0, p.readJoinCode('k7q-2mx-hpr').code, token))],
      [1, hexOf(p.keyPacket(1, true, [0, 72]))],
      [2, hexOf(p.keyPacket(2, false, [0, 72]))],
      [3, hexOf(p.keyPacket(3, true, [65]))],
      [4, hexOf(p.keyPacket(4, true, [13]))],
      [5, hexOf(p.acknowledgementPacket(123456789))],
      [5, hexOf(p.quitPacket(5))],
      // Out of turn: the host refuses it.
      [7, hexOf(p.keyPacket(6, true, [66]))],
    ];
  });
  const input = written.map(([seq, bytes]) => `${seq} ${bytes}`).join('\n') + '\n';
  const read = JSON.parse(execFileSync(vectorsProgram, ['read'], { input }).toString());
  assert.deepEqual(read, [
    { kind: 'hello', code: 'K7Q2MXHPR', token: '8877665544332211' },
    { kind: 'key', pressed: true, code: hexOf([0, 72]) },
    { kind: 'key', pressed: false, code: hexOf([0, 72]) },
    { kind: 'key', pressed: true, code: hexOf([65]) },
    { kind: 'key', pressed: true, code: hexOf([13]) },
    { kind: 'acknowledgement', frame: 123456789 },
    { kind: 5 },
    null,
  ]);
});
