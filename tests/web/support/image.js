// Screens as { width, height, rgb }: read from the native program's PNG
// snapshots, and compared pixel for pixel.
'use strict';

const zlib = require('node:zlib');

// The PNG files the native program writes (8-bit RGB) and browsers'
// screenshots (8-bit RGB or RGBA, the alpha dropped), not interlaced.
function decodePng(bytes) {
  const chunks = [];
  let width = 0, height = 0, channels = 3;
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
        throw new Error('not an 8-bit RGB or RGBA PNG without interlacing');
      }
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      chunks.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const full = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? full[y * stride + x - channels] : 0;
      const up = y > 0 ? full[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? full[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) value += paeth(left, up, corner);
      full[y * stride + x] = value & 0xFF;
    }
  }
  if (channels === 3) return { width, height, rgb: full };
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) full.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return { width, height, rgb };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Rows `from` to `to` (not included) of the screen, the rest dropped.
function rows(screen, from, to) {
  const stride = screen.width * 3;
  return { width: screen.width, height: to - from, rgb: screen.rgb.subarray(from * stride, to * stride) };
}

// null when the two screens are the same, else what differs: how many
// pixels, and the box around them.
function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return 'sizes ' + a.width + 'x' + a.height + ' and ' + b.width + 'x' + b.height;
  }
  let count = 0, left = a.width, top = a.height, right = -1, bottom = -1;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const at = (y * a.width + x) * 3;
      if (a.rgb[at] === b.rgb[at] && a.rgb[at + 1] === b.rgb[at + 1] && a.rgb[at + 2] === b.rgb[at + 2]) continue;
      count++;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  }
  return count ? count + ' pixels differ within x ' + left + '-' + right + ', y ' + top + '-' + bottom : null;
}

module.exports = { decodePng, rows, difference };
