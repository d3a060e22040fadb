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

// The text screens of a headless run (`keys`, then `start` when given), as
// its text log records them: each { seconds, rows }, the rows with their
// trailing blanks trimmed (none for a graphics screen).
function nativeTextScreens(keys, start = []) {
  return scratch((folder) => {
    const log = path.join(folder, 'text.log');
    const run = runNative([...headlessArguments(keys), '--text-log', log, ...start]);
    if (!fs.existsSync(log)) throw new Error('the native program wrote no text log: ' + run.stderr);
    const screens = [];
    for (const line of fs.readFileSync(log, 'utf8').split('\n')) {
      const record = /^(text|graphics) (\S+)/.exec(line);
      if (record) screens.push({ seconds: Number(record[2]), rows: [] });
      // A row: its 80 characters between bars, then their attributes.
      else if (line.startsWith('|')) screens.at(-1).rows.push(Array.from(line).slice(1, 81).join('').trimEnd());
    }
    return screens;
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

module.exports = { REFRESH_HZ, runNative, headlessArguments, nativeScreens, nativeTextScreens, runNativeWithout,
                   cursorPhases };
