// The browser build's weight as a server sends it, gzipped file by file as
// measure.js weighs it: the two programs' .wasm and .js together, and the page's
// own modules and style sheets beside them (docs/performance.md). A size, not a
// time: it is the same on any machine for the same toolchain.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { webDir } from './browser.js';

const kProgramsLimit = 300 * 1024;
const kPageFilesLimit = 30 * 1024;

// Each file's gzipped size, by name.
function gzippedSizes(names) {
  return Object.fromEntries(names.map((name) => [name, gzipSync(readFileSync(path.join(webDir, name)), { level: 9 }).length]));
}

function total(sizes) {
  return Object.values(sizes).reduce((n, size) => n + size, 0);
}

test('the two programs weigh at most 300 KB gzipped together', () => {
  const sizes = gzippedSizes(['rally.wasm', 'rally.js', 'pacer.wasm', 'pacer.js']);
  assert.ok(total(sizes) <= kProgramsLimit, `${total(sizes)} bytes: ${JSON.stringify(sizes)}`);
});

test("the page's own modules and style sheets weigh at most 30 KB gzipped", () => {
  const names = readdirSync(webDir).filter((name) => /\.(js|css)$/.test(name) && !/^(rally|pacer)\.js$/.test(name));
  assert.ok(names.includes('clock.js') && names.some((name) => name.endsWith('.css')), `page files: ${names.join(', ')}`);
  const sizes = gzippedSizes(names);
  assert.ok(total(sizes) <= kPageFilesLimit, `${total(sizes)} bytes: ${JSON.stringify(sizes)}`);
});
