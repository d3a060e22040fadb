// The screen as the page shows it in the square look (?scale=square): the
// canvas, at the view's device pixels, holds the screen enlarged a whole
// number of times, centred, every pixel a uniform block.
'use strict';

const { difference } = require('./image.js');
const { waitFor } = require('./poll.js');

// Runs in the page. Resolves to { rgb: base64 of the width x height RGB
// bytes the canvas shows, multiple } or { wrong: why the canvas does not
// show a width x height screen in the square look }.
function readSquareLook(width, height) {
  const canvas = document.getElementById('screen');
  const ratio = window.devicePixelRatio || 1;
  const view = canvas.parentElement;
  const w = Math.round(view.clientWidth * ratio), h = Math.round(view.clientHeight * ratio);
  if (canvas.width !== w || canvas.height !== h) {
    return { wrong: 'the canvas holds ' + canvas.width + 'x' + canvas.height + ', not the view\'s ' + w + 'x' + h };
  }
  const m = Math.max(1, Math.min(Math.floor(w / width), Math.floor(h / height)));
  const left = Math.floor((w - width * m) / 2), top = Math.floor((h - height * m) / 2);
  // Read through a canvas of its own: the page's may be WebGL's.
  const copy = document.createElement('canvas');
  copy.width = width * m;
  copy.height = height * m;
  const g = copy.getContext('2d');
  g.drawImage(canvas, -left, -top);
  const all = g.getImageData(0, 0, width * m, height * m).data;
  const stride = width * m * 4;
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = y * m * stride + x * m * 4;
      for (let dy = 0; dy < m; dy++) {
        for (let dx = 0; dx < m; dx++) {
          const p = at + dy * stride + dx * 4;
          if (all[p] !== all[at] || all[p + 1] !== all[at + 1] || all[p + 2] !== all[at + 2]) {
            return { wrong: 'screen pixel ' + x + ',' + y + ' is not one colour at ' + m + 'x' };
          }
        }
      }
      rgb.set(all.subarray(at, at + 3), 3 * (y * width + x));
    }
  }
  let text = '';
  for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
  return { rgb: btoa(text), multiple: m };
}

// Resolves to { width, height, rgb (Buffer), multiple } or { wrong }.
async function squareLook(inspect, width, height) {
  const read = await inspect(readSquareLook, width, height);
  if (read.wrong) return read;
  return { width, height, rgb: Buffer.from(read.rgb, 'base64'), multiple: read.multiple };
}

// Waits until the canvas shows one of `choices` (screens of one size) and
// resolves to { match: its index, shown }.
async function waitForScreen(inspect, what, choices, timeoutMs) {
  const { width, height } = choices[0];
  let seen = '';
  return waitFor(what, async () => {
    const shown = await squareLook(inspect, width, height);
    if (shown.wrong) {
      seen = shown.wrong;
      return null;
    }
    const differences = choices.map((choice) => difference(shown, choice));
    const match = differences.indexOf(null);
    if (match >= 0) return { match, shown };
    seen = differences.join('; ');
    return null;
  }, timeoutMs, () => seen);
}

// `screen` enlarged `multiple` times, centred on black in a view of
// `width` x `height`: what the square look must put on the display.
function enlarged(screen, multiple, width, height) {
  const rgb = Buffer.alloc(width * height * 3);
  const left = Math.floor((width - screen.width * multiple) / 2);
  const top = Math.floor((height - screen.height * multiple) / 2);
  for (let y = 0; y < screen.height * multiple; y++) {
    for (let x = 0; x < screen.width * multiple; x++) {
      const from = (Math.floor(y / multiple) * screen.width + Math.floor(x / multiple)) * 3;
      screen.rgb.copy(rgb, ((top + y) * width + left + x) * 3, from, from + 3);
    }
  }
  return { width, height, rgb };
}

module.exports = { squareLook, waitForScreen, enlarged };
