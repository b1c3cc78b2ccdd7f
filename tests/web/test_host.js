// A host of the tests' own for the joiner page (joiner.test.js,
// measure_joiner.js): the built page's folder served over HTTP with a
// WebSocket at /play, where the page's packets are read and the host's
// answered, made here as docs/network.md lays them out.
import { createServer } from 'node:http';
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { deflateSync } from 'node:zlib';
import { WebSocketServer } from 'ws';
import { sourceDir } from './browser.js';

export const joinerDir = process.env.JOINER_DIR || path.join(sourceDir, 'build/default/platform/page/joiner_page');
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
export const kToken = [9, 8, 7, 6, 5, 4, 3, 2];

export function u32(value) { return [value & 255, (value >>> 8) & 255, (value >>> 16) & 255, (value >>> 24) & 255]; }
export function u64(value) { return [...u32(value % 2 ** 32), ...u32(Math.floor(value / 2 ** 32))]; }
export const welcome = (role, token = kToken) => Buffer.from([1, role, ...token]);
export const refused = (why) => Buffer.from(why === 4 ? [2, 4, 2, 0] : [2, why]);
export const end = (status) => Buffer.from([5, status]);
export const remoteInput = (what) => Buffer.from([6, what]);
export const tone = (startMs, durationMs, hz) => Buffer.from([4, ...u64(startMs * 1000), ...u64(durationMs * 1000), ...u64(hz * 1000)]);
// A graphics frame: `rows` maps a row number to its one colour.
export function frame(number, base, rows) {
  const body = [];
  for (const [row, colour] of Object.entries(rows)) body.push(Number(row), ...new Array(320).fill(colour));
  return Buffer.concat([Buffer.from([3, ...u32(number), ...u32(base), base ? 0 : 1, 0]), deflateSync(Buffer.from(body))]);
}
// A frame packet too long for one datagram as its pieces (kind 7), each at
// most 1200 bytes.
export function pieces(packet) {
  const each = 1189;
  const count = Math.ceil(packet.length / each);
  return [...Array(count).keys()].map((i) => Buffer.concat([
    Buffer.from([7, ...packet.subarray(1, 9), i, count]), packet.subarray(i * each, (i + 1) * each)]));
}
// A keyframe that no deflate makes small: every pixel from a fixed sequence.
export function noiseFrame(number) {
  let state = 7;
  const body = [];
  for (let row = 0; row < 200; ++row) {
    body.push(row);
    for (let x = 0; x < 320; ++x) body.push((state = (Math.imul(state, 1103515245) + 12345) >>> 0) >>> 24);
  }
  return Buffer.concat([Buffer.from([3, ...u32(number), 0, 0, 0, 0, 1, 0]), deflateSync(Buffer.from(body))]);
}
export const everyRow = (colour) => Object.fromEntries([...Array(200).keys()].map((r) => [r, colour]));

// The page's packets as the test reads them.
export function readJoiner(bytes) {
  const b = [...bytes];
  const seq = b[1] | (b[2] << 8) | (b[3] << 16) | (b[4] << 24);
  switch (b[0]) {
    case 1: return { kind: 'hello', seq, magic: String.fromCharCode(...b.slice(5, 9)), version: b[9] | (b[10] << 8),
                     code: String.fromCharCode(...b.slice(11, 20)), token: b.slice(20, 28), length: b.length };
    case 2: return { kind: 'key', seq, pressed: b[5] === 1, code: b.slice(7, 7 + b[6]) };
    case 4: return { kind: 'ack', frame: seq };
    case 5: return { kind: 'quit', seq };
    default: return { kind: 'unknown', bytes: b };
  }
}

export class TestHost {
  constructor() {
    this.links = [];
    this.answer = (link) => link.send(welcome(1));  // to a hello
    this.sockets = new WebSocketServer({ noServer: true });
    this.http = createServer((request, response) => {
      let name = new URL(request.url, 'http://x').pathname;
      if (name === '/') name = '/index.html';
      const file = path.join(joinerDir, path.basename(name));
      let body;
      try { body = statSync(file).isFile() && readFileSync(file); } catch { body = null; }
      if (!body) { response.writeHead(404).end(); return; }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(body);
    });
    this.http.on('upgrade', (request, socket, head) => {
      this.requests = (this.requests || []).concat(request.url);
      if (new URL(request.url, 'http://x').pathname !== '/play') { socket.destroy(); return; }
      this.sockets.handleUpgrade(request, socket, head, (ws) => this.accept(ws));
    });
  }
  async start(address = '127.0.0.1') {
    await new Promise((resolve) => this.http.listen(0, address, resolve));
    this.origin = `http://${address}:${this.http.address().port}`;
  }
  accept(ws) {
    const link = { ws, packets: [], send: (bytes) => ws.send(bytes), closed: false };
    ws.on('message', (data) => {
      const packet = readJoiner(data);
      link.packets.push({ ...packet, ms: performance.now() });
      if (packet.kind === 'hello') this.answer(link);
    });
    ws.on('close', () => (link.closed = true));
    this.links.push(link);
  }
  last() { return this.links[this.links.length - 1]; }
  async waitFor(probe, what, timeoutMs = 5000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const found = probe();
      if (found) return found;
      if (Date.now() > until) throw new Error(`gave up waiting for ${what}`);
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  }
  packet(kind, link = this.last(), from = 0) {
    return this.waitFor(() => link && link.packets.slice(from).find((p) => p.kind === kind), `the page's ${kind}`);
  }
  close() {
    for (const link of this.links) link.ws.terminate();
    return new Promise((resolve) => this.http.close(resolve));
  }
}
