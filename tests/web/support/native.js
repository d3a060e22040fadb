// The native program, the reference the page is held against: its screens
// on the virtual clock, its final text screen and its standard error.
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { decodePng } = require('./image.js');
const { data, native } = require('./settings.js');

// The VGA's refresh: 25.175 MHz over 800 x 449 clocks.
const REFRESH_HZ = 25175000 / (800 * 449);

// Runs the native program with `args` after --data `dataFolder`, from the
// folder `cwd`; returns { status, stdout, stderr }.
function runNative(args, dataFolder = data, cwd = process.cwd()) {
  const run = spawnSync(native, ['--data', dataFolder, ...args], { cwd, encoding: 'utf8', timeout: 60000 });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

function scratch(body) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmarik-web-'));
  try {
    return body(folder);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// A headless run on the virtual clock with seed 1 and the key script `keys`.
function headlessArguments(keys) {
  return ['--headless', '--clock', 'virtual', '--seed', '1', '--keys', keys];
}

// The screens of a headless run (`keys`, then `start` when given) at each
// of `seconds`, in that order.
function nativeScreens(keys, seconds, start = []) {
  return scratch((folder) => {
    const snapshots = seconds.flatMap((s, i) => ['--snapshot', s.toFixed(6) + ':' + path.join(folder, i + '.png')]);
    const run = runNative([...headlessArguments(keys), ...snapshots, ...start]);
    return seconds.map((s, i) => {
      const file = path.join(folder, i + '.png');
      if (!fs.existsSync(file)) throw new Error('the native program took no snapshot at ' + s + ' s: ' + run.stderr);
      return decodePng(fs.readFileSync(file));
    });
  });
}

// Runs the native program as the page runs it (--data data, from the
// folder above it), with the data file `missing` left out of that folder.
function runNativeWithout(missing, args) {
  return scratch((folder) => {
    const copy = path.join(folder, 'data');
    fs.mkdirSync(copy);
    for (const name of fs.readdirSync(data)) {
      if (name !== missing) fs.copyFileSync(path.join(data, name), path.join(copy, name));
    }
    return runNative(args, 'data', folder);
  });
}

// Two moments near `seconds`, each in the middle of a stretch of 8
// refreshes, the text cursor shown at one and hidden at the other.
function cursorPhases(seconds) {
  const stretch = Math.floor(seconds * REFRESH_HZ / 8);
  return [stretch, stretch + 1].map((k) => (8 * k + 4) / REFRESH_HZ);
}

module.exports = { REFRESH_HZ, runNative, headlessArguments, nativeScreens, runNativeWithout, cursorPhases };
