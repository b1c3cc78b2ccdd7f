// Screenshots as the desktop saves them: an 8-bit indexed PNG with the
// program's palette and the 6:5 pixel aspect of the 4:3 picture (pHYs), the
// image data compressed by the browser's own deflate.
const kPixelsPerUnitX = 6;
const kPixelsPerUnitY = 5;

const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function bigEndian(value) {
  return [(value >>> 24) & 255, (value >>> 16) & 255, (value >>> 8) & 255, value & 255];
}

function chunk(type, data) {
  const typed = new Uint8Array(4 + data.length);
  typed.set([...type].map((c) => c.charCodeAt(0)));
  typed.set(data, 4);
  return [new Uint8Array(bigEndian(data.length)), typed, new Uint8Array(bigEndian(crc32(typed)))];
}

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// `indices` row by row, `palette` as red, green, blue bytes; a Blob.
export async function indexedPng(indices, width, height, palette) {
  const raw = new Uint8Array((width + 1) * height);
  for (let y = 0; y < height; ++y) raw.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
  const header = [...bigEndian(width), ...bigEndian(height), 8, 3, 0, 0, 0];
  const aspect = [...bigEndian(kPixelsPerUnitX), ...bigEndian(kPixelsPerUnitY), 0];
  const parts = [
    new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]),
    ...chunk('IHDR', header),
    ...chunk('PLTE', palette),
    ...chunk('pHYs', aspect),
    ...chunk('IDAT', await deflate(raw)),
    ...chunk('IEND', []),
  ];
  return new Blob(parts, { type: 'image/png' });
}
