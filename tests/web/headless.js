// The native programs run headless on a key script, for the pictures and texts
// the browser must match: shots read back as palette indices.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const programs = {
  rally: process.env.RALLY || path.join(sourceDir, 'build/default/rally/rally'),
  pacer: process.env.PACER || path.join(sourceDir, 'build/default/pacer/pacer'),
};

// Runs `program` on `script` in a fresh folder; `delayFile` is put there first
// (bytes, or "folder" for a folder of that name, which no write can replace).
export function runHeadless(program, script, { delayFile } = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'page-headless-'));
  writeFileSync(path.join(dir, 'script'), script);
  if (delayFile === 'folder') mkdirSync(path.join(dir, 'delay.txt'));
  else if (delayFile !== undefined) writeFileSync(path.join(dir, 'delay.txt'), delayFile);
  try {
    execFileSync(programs[program], [], {
      cwd: dir, env: { ...process.env, HEADLESS_SCRIPT: 'script', HEADLESS_OUT: 'out' }, stdio: 'pipe',
    });
  } catch (e) {
    if (e.status !== 3 && e.status !== 0) throw new Error(`${program} headless: ${e.stderr}`);
  }
  const read = (name) => readFileSync(path.join(dir, 'out', name));
  return {
    shot: (name) => readIndexedPng(read(name + '.png')),
    text: (name) => read(name + '.txt').toString('latin1').replace(/\n$/, ''),
    events: () => read('events.log').toString(),
    file: (name) => readFileSync(path.join(dir, name)),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit indexed PNG: its size, its indices row by row and its palette.
export function readIndexedPng(bytes) {
  let at = 8, width = 0, height = 0, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'PLTE') palette = Uint8Array.from(body);
    else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const indices = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; ++x) {
      const v = raw[y * (width + 1) + 1 + x];
      const left = x ? indices[y * width + x - 1] : 0;
      const up = y ? indices[(y - 1) * width + x] : 0;
      const upLeft = x && y ? indices[(y - 1) * width + x - 1] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      indices[y * width + x] = (v + predictor) & 255;
    }
  }
  return { width, height, indices, palette };
}

// The shot as the RGB the canvas must show, three bytes a pixel.
export function shotColours(shot) {
  const rgb = new Uint8Array(shot.indices.length * 3);
  shot.indices.forEach((index, i) => rgb.set(shot.palette.subarray(index * 3, index * 3 + 3), i * 3));
  return Array.from(rgb);
}
