// What a browser other than headless Chromium needs around it here: a sound
// server (Firefox runs no AudioContext without one) and a display
// (WebKitGTK has no headless mode). Each is started once per test process,
// in a folder of its own, and stopped when the process exits.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { waitFor } = require('./poll.js');

// The servers started, stopped with the process; they keep it from ending
// on their own.
const started = [];
process.on('exit', () => {
  for (const child of started) child.kill();
});
function keep(child) {
  started.push(child);
  child.unref();
  for (const stream of child.stdio) stream?.unref?.();
  return child;
}

function scratchFolder(what) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmarik-' + what + '-'));
  process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// Resolves to `value` once `child` is up, rejects with its output if it ends first.
function untilUp(child, what, up, value) {
  let output = '';
  child.stdout?.on('data', (d) => { output += d; });
  child.stderr?.on('data', (d) => { output += d; });
  const ended = new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(what + ' ended (' + code + '): ' + output.trim())));
  });
  return Promise.race([ended, waitFor(what, up, 10000, () => output.trim()).then(() => value)]);
}

// PulseAudio with a null sink: { runtimeDir }, the XDG_RUNTIME_DIR to run
// the browser with.
let sound = null;
function pulseAudio() {
  if (!sound) {
    const runtimeDir = scratchFolder('pulse');
    const child = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm=true',
                                       '--load=module-null-sink sink_name=nul', '--load=module-native-protocol-unix'],
                        { env: { ...process.env, XDG_RUNTIME_DIR: runtimeDir, HOME: runtimeDir },
                          stdio: ['ignore', 'pipe', 'pipe'] });
    keep(child);
    const socket = path.join(runtimeDir, 'pulse', 'native');
    sound = untilUp(child, 'PulseAudio (Debian: apt-get install pulseaudio)', () => fs.existsSync(socket),
                    { runtimeDir });
  }
  return sound;
}

// An X server of our own: { display } (":N"), a 4K screen, so that windows
// up to that size are what they are asked to be.
let screen = null;
function xServer() {
  if (!screen) {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '3840x2160x24', '-nolisten', 'tcp'],
                        { stdio: ['ignore', 'pipe', 'pipe', 'pipe'] });
    keep(child);
    let number = '';
    child.stdio[3].on('data', (d) => { number += d; });
    screen = untilUp(child, 'Xvfb (Debian: apt-get install xvfb)', () => /\n/.test(number), null)
      .then(() => ({ display: ':' + number.trim() }));
  }
  return screen;
}

module.exports = { pulseAudio, xServer };
