// The screen as the page shows it in the square look (?scale=square): the
// canvas holds the screen's own pixels and is laid out at a whole multiple
// of them, centred in the view; the browser enlarges it without smoothing.
'use strict';

const { difference } = require('./image.js');
const { waitFor } = require('./poll.js');

// Runs in the page. Resolves to { rgb: base64 of the canvas's width x
// height RGB bytes, multiple } or { wrong: why the canvas does not show a
// width x height screen in the square look }.
function readSquareLook(width, height) {
  const canvas = document.getElementById('screen');
  if (canvas.width !== width || canvas.height !== height) {
    return { wrong: 'the canvas holds ' + canvas.width + 'x' + canvas.height };
  }
  const box = canvas.getBoundingClientRect();
  const view = canvas.parentElement;
  const m = box.width / width;
  if (m < 1 || m !== Math.floor(m) || box.height !== m * height) {
    return { wrong: 'laid out at ' + box.width + 'x' + box.height };
  }
  const left = Math.floor((view.clientWidth - box.width) / 2), top = Math.floor((view.clientHeight - box.height) / 2);
  const at = view.getBoundingClientRect();
  if (box.x - at.x !== left || box.y - at.y !== top) return { wrong: 'laid out off centre, at ' + box.x + ',' + box.y };
  if (getComputedStyle(canvas).imageRendering !== 'pixelated') return { wrong: 'enlarged with smoothing' };
  const all = canvas.getContext('2d').getImageData(0, 0, width, height).data;
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    rgb[3 * i] = all[4 * i];
    rgb[3 * i + 1] = all[4 * i + 1];
    rgb[3 * i + 2] = all[4 * i + 2];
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
