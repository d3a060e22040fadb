// The web page's figures for bench/run.sh, one table row each (figure,
// measured, bound, ratio, ok/over, tab-separated) on standard output:
//
//   node bench/web.mjs SITE bytes|startup|share|wakeups|seek
//
// bytes: what a first visit downloads, each file gzip -9 as a static host
// would serve it; startup: navigation to the greeting on the canvas in
// headless Chromium, median of 5 first visits; share: the share of a core
// of all of Chromium's processes over 20 s of the demo (30-50 s, music on,
// paced at 70 fps) in each look, beside the minimal player's (bench/minimal)
// in the nearest look in the same run, and the crt look in a taller view and
// WebGL2 (forced) alone; wakeups: how often the page wakes of itself
// (timers, animation frames, messages) over 10 s of the demo, beside the
// minimal player in the same run; seek: from a seek (web_seek, as the
// timeline's click calls it) to the first animation frame that shows the new
// moment, the slowest of 9 seeks back and forth across a pass (the browser pinned
// as the caller pins it: run it under taskset -c 0-1 for the page on 2
// cores).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchBrowser, openPage } from '../tests/web/support/browser.js';
import { serveSite } from '../tests/web/support/server.js';
import { waitFor } from '../tests/web/support/poll.js';

const MB = 1024 * 1024;
// The window's picture at its default size, with the page's bar below.
const VIEW = { width: 960, height: 750 };
// The setup screen's keys of run.sh's music runs: four Spaces pick the
// Sound Blaster at high quality.
const MUSIC_KEYS = '5:space 5.2:space 5.4:space 5.6:space 6:enter 7:n';

function row(figure, value, shown, bound, boundShown) {
  const ratio = value / bound;
  return [figure, shown, boundShown, ratio.toFixed(2), ratio <= 1 ? 'ok' : 'over'].join('\t');
}

// Resolves to performance.now() in the page (time since navigation) at the
// first animation frame that finds the greeting's light grey (0xAAAAAA) on
// the canvas, which the nearest look keeps exactly: at most a frame after
// it was drawn.
function watchForGreeting() {
  window.velmarikGreeting = new Promise((resolve) => {
    function look(now) {
      const canvas = document.getElementById('screen');
      // The page sizes the canvas to its view before it takes its context.
      if (canvas && canvas.width !== 300) {
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        for (let i = 0; i < pixels.length; i += 4) {
          if (pixels[i] === 0xAA && pixels[i + 1] === 0xAA && pixels[i + 2] === 0xAA) {
            resolve(now);
            return;
          }
        }
      }
      requestAnimationFrame(look);
    }
    requestAnimationFrame(look);
  });
}

// One first visit in a fresh browser context: the milliseconds from
// navigation to the greeting, and the paths the page asked for.
async function firstVisit(browser, server) {
  const context = await browser.createBrowserContext();
  try {
    const from = server.requests.length;
    const { inspect } = await openPage(context, server.url + '?seed=1&scale=nearest',
                                       { ...VIEW, onNewDocument: watchForGreeting });
    return { ms: await inspect(() => window.velmarikGreeting), paths: server.requests.slice(from) };
  } finally {
    await context.close();
  }
}

async function bytes(site, browser, server) {
  const { paths } = await firstVisit(browser, server);
  const names = new Set(paths);
  let raw = 0, packed = 0;
  for (const name of names) {
    const file = fs.readFileSync(path.join(site, name));
    raw += file.length;
    packed += zlib.gzipSync(file, { level: 9 }).length;
  }
  const figure = 'first visit to the page, ' + names.size + ' files gzip -9 (raw ' + (raw / MB).toFixed(2) + ' MB)';
  return row(figure, packed / MB, (packed / MB).toFixed(2) + ' MB', 2, '2 MB');
}

async function startup(site, browser, server) {
  const times = [];
  for (let i = 0; i < 5; i++) times.push((await firstVisit(browser, server)).ms);
  times.sort((a, b) => a - b);
  const median = times[2];
  return row('navigation to the greeting in headless Chromium (median of 5)', median, Math.round(median) + ' ms', 300,
             '300 ms');
}

// utime + stime in clock ticks of every process below `root` (and itself).
function treeTicks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
    } catch {
      continue;
    }
    // The fields after the name, which may hold blanks and parentheses.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  const tree = new Map();
  const inTree = (pid) => pid === root || (parents.has(pid) && pid > 1 && inTree(parents.get(pid)));
  for (const [pid, t] of ticks) if (inTree(pid)) tree.set(pid, t);
  return tree;
}

// The share of a core of the browser started for `url` (a real key press
// once it runs, which lets it start its sound), over SHARE_SPAN_MS from
// SHARE_FROM_MS after navigation.
const SHARE_FROM_MS = 30000;
const SHARE_SPAN_MS = 20000;
async function browserShare(url, { view = VIEW, onNewDocument } = {}) {
  const browser = await launchBrowser();
  try {
    const { page, inspect } = await openPage(browser, url, { ...view, onNewDocument });
    const start = Date.now();
    // A canvas of other than its default width has been drawn on.
    await waitFor('the page running', () => inspect(() => document.getElementById('screen').width !== 300), 10000);
    await page.keyboard.press('KeyX');
    const root = browser.process().pid;
    const hz = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
    await new Promise((resolve) => setTimeout(resolve, start + SHARE_FROM_MS - Date.now()));
    const before = treeTicks(root);
    const t0 = Date.now();
    await new Promise((resolve) => setTimeout(resolve, SHARE_SPAN_MS));
    const after = treeTicks(root);
    const seconds = (Date.now() - t0) / 1000;
    let used = 0;
    for (const [pid, t] of after) used += t - (before.get(pid) || 0);
    return 100 * used / hz / seconds;
  } finally {
    await browser.close();
  }
}

// For each look, the page (music on, paced at 70 fps, the setup screen's
// keys scripted) and the floor, the minimal player (bench/minimal) in the
// nearest look (one drawImage a frame), side by side, each in a browser of
// its own at the same time; the page's bound is 1.25 times the floor's
// share of the same moment, 1.5 times for the crt look.
async function share(site, browser, server) {
  const minimal = await serveSite(path.join(path.dirname(new URL(import.meta.url).pathname), 'minimal'));
  const rows = [];
  try {
    for (const [look, bound] of [['sharp', 1.25], ['nearest', 1.25], ['square', 1.25], ['crt', 1.5]]) {
      const [ours, floor] = await Promise.all([
        browserShare(server.url + '?seed=1&scale=' + look + '&keys=' + encodeURIComponent(MUSIC_KEYS)),
        browserShare(minimal.url + '?scale=nearest'),
      ]);
      const span = (SHARE_FROM_MS / 1000) + '-' + ((SHARE_FROM_MS + SHARE_SPAN_MS) / 1000) + ' s';
      rows.push(['share of a core in headless Chromium, the minimal player, nearest, with sound',
                 floor.toFixed(1) + '%', '-', '-', '-'].join('\t'));
      rows.push(row('share of a core in headless Chromium, the page, ' + look + ', with music, ' + span, ours,
                    ours.toFixed(1) + '%', bound * floor, bound + ' x ' + floor.toFixed(1) + '%'));
    }
    // The crt look's beam lines from 1200 rows on, on the 2D canvas (the
    // program draws it) in a taller view; the looks through WebGL2
    // (SwiftShader here, forced).
    const forced = () => { window.velmarikForceWebGL = true; };
    const TALL = { width: 1600, height: 1270 };
    const CASES = [
      ['crt, 2D canvas, picture 1600x1200', 'crt', { view: TALL }],
      ['sharp, WebGL2 (SwiftShader)', 'sharp', { onNewDocument: forced }],
      ['crt, WebGL2 (SwiftShader)', 'crt', { onNewDocument: forced }],
      ['crt, WebGL2 (SwiftShader), picture 1600x1200', 'crt', { view: TALL, onNewDocument: forced }],
    ];
    for (const [what, look, options] of CASES) {
      const ours = await browserShare(server.url + '?seed=1&scale=' + look + '&keys=' + encodeURIComponent(MUSIC_KEYS),
                                      options);
      rows.push(['share of a core in headless Chromium, the page, ' + what + ', with music',
                 ours.toFixed(1) + '%', '-', '-', '-'].join('\t'));
    }
  } finally {
    await minimal.close();
  }
  return rows.join('\n');
}

// Runs in a page before its own scripts: counts the times the page wakes of
// itself, each timer's and each message's callback and each animation frame
// (the frame's callbacks are one wake-up), in window.velmarikWakeups.
function countWakeups() {
  const counts = { timers: 0, frames: 0, messages: 0, idle: 0 };
  let lastFrame = null;
  const once = (kind, f) => function (...args) {
    counts[kind]++;
    return f.apply(this, args);
  };
  for (const name of ['setTimeout', 'setInterval']) {
    const original = window[name];
    window[name] = (f, ...rest) => original.call(window, typeof f === 'function' ? once('timers', f) : f, ...rest);
  }
  const frame = window.requestAnimationFrame;
  window.requestAnimationFrame = (f) => frame.call(window, (t) => {
    if (t !== lastFrame) counts.frames++;
    lastFrame = t;
    f(t);
  });
  const idle = window.requestIdleCallback;
  if (idle) window.requestIdleCallback = (f, options) => idle.call(window, once('idle', f), options);
  const port = Object.getOwnPropertyDescriptor(MessagePort.prototype, 'onmessage');
  Object.defineProperty(MessagePort.prototype, 'onmessage', {
    ...port, set(f) { port.set.call(this, typeof f === 'function' ? once('messages', f) : f); },
  });
  const listeners = new WeakMap();
  const add = EventTarget.prototype.addEventListener, remove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (type, f, options) {
    if (type !== 'message' || typeof f !== 'function') return add.call(this, type, f, options);
    if (!listeners.has(f)) listeners.set(f, once('messages', f));
    return add.call(this, type, listeners.get(f), options);
  };
  EventTarget.prototype.removeEventListener = function (type, f, options) {
    return remove.call(this, type, (type === 'message' && listeners.get(f)) || f, options);
  };
  let since = 0;
  window.velmarikWakeups = {
    start() {
      for (const kind in counts) counts[kind] = 0;
      since = performance.now();
    },
    perSecond() {
      const seconds = (performance.now() - since) / 1000;
      return Object.fromEntries(Object.entries(counts).map(([kind, n]) => [kind, n / seconds]));
    },
  };
}

// The wake-ups a second of the page at `url` over WAKE_SPAN_MS from
// SHARE_FROM_MS after navigation (a real key press once it runs), by kind.
const WAKE_SPAN_MS = 10000;
async function browserWakeups(url) {
  const browser = await launchBrowser();
  try {
    const { page, inspect } = await openPage(browser, url, { ...VIEW, onNewDocument: countWakeups });
    const start = Date.now();
    await waitFor('the page running', () => inspect(() => document.getElementById('screen').width !== 300), 10000);
    await page.keyboard.press('KeyX');
    await new Promise((resolve) => setTimeout(resolve, start + SHARE_FROM_MS - Date.now()));
    await inspect(() => window.velmarikWakeups.start());
    await new Promise((resolve) => setTimeout(resolve, WAKE_SPAN_MS));
    return await inspect(() => window.velmarikWakeups.perSecond());
  } finally {
    await browser.close();
  }
}

// The page (the default look, music on, paced at 70 fps) and the minimal
// player side by side, each in a browser of its own at the same time: how
// often each wakes of itself. The page's bound is 1.1 times the player's.
async function wakeups(site, browser, server) {
  const minimal = await serveSite(path.join(path.dirname(new URL(import.meta.url).pathname), 'minimal'));
  try {
    const [ours, floor] = await Promise.all([
      browserWakeups(server.url + '?seed=1&keys=' + encodeURIComponent(MUSIC_KEYS)),
      browserWakeups(minimal.url),
    ]);
    const total = (counts) => Object.values(counts).reduce((a, b) => a + b, 0);
    const kinds = (counts) => Object.entries(counts).filter(([, n]) => n > 0)
      .map(([kind, n]) => n.toFixed(1) + ' ' + kind).join(', ') || 'none';
    const span = (SHARE_FROM_MS / 1000) + '-' + ((SHARE_FROM_MS + WAKE_SPAN_MS) / 1000) + ' s';
    return [
      ['wake-ups a second in headless Chromium, the minimal player (' + kinds(floor) + ')',
       total(floor).toFixed(1), '-', '-', '-'].join('\t'),
      row('wake-ups a second in headless Chromium, the page, with music, ' + span + ' (' + kinds(ours) + ')',
          total(ours), total(ours).toFixed(1), 1.1 * total(floor), '1.1 x ' + total(floor).toFixed(1)),
    ].join('\n');
  } finally {
    await minimal.close();
  }
}

// Runs in the page: resolves to the milliseconds from web_seek(`seconds`)
// to the animation frame that draws the new moment: the one after the
// program, having played the show unseen up to it, says it stands there
// (the page draws what the program showed at its next frame). Clock times,
// not the frames' own time stamps: the replay runs inside a frame.
function timedSeek(seconds) {
  return new Promise((resolve) => {
    const from = performance.now();
    let reached = false;
    Module._web_seek(seconds);
    (function look() {
      if (reached) {
        resolve(performance.now() - from);
        return;
      }
      const at = Module._web_show_seconds();
      reached = at >= seconds - 0.001 && at < seconds + 1;
      requestAnimationFrame(look);
    })();
  });
}

// The show times sought: back and forth across a pass with music, inside
// parts and between them, the last far from the first.
const SEEKS = [200, 20, 150, 60, 250, 5, 120, 240, 95];
async function seek(site, browser, server) {
  const { inspect, page } = await openPage(browser, server.url + '?seed=1&music=high&loop=no', VIEW);
  try {
    // The program runs (its exports are there once it has the canvas), and the show has begun.
    await waitFor('the show', () => inspect(() => !document.getElementById('pause').disabled &&
                                             Module._web_show_seconds() >= 0), 20000);
    const times = [];
    for (const seconds of SEEKS) {
      times.push(await inspect(timedSeek, seconds));
      // The show goes on a moment, as after a viewer's click.
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
    // Each seek is held to the bound: the slowest of them is the figure.
    times.sort((a, b) => a - b);
    const median = times[Math.floor(times.length / 2)];
    const worst = times.at(-1);
    return row('a seek in the page to the new moment shown, slowest of 9 (median ' + Math.round(median) + ' ms)',
               worst, Math.round(worst) + ' ms', 1000, '1 s');
  } finally {
    await page.close();
  }
}

const FIGURES = { bytes, startup, share, wakeups, seek };
const [site, figure] = process.argv.slice(2);
if (!site || !FIGURES[figure]) {
  console.error('usage: node bench/web.mjs SITE ' + Object.keys(FIGURES).join('|'));
  process.exit(2);
}
const server = await serveSite(site);
const browser = await launchBrowser();
try {
  console.log(await FIGURES[figure](path.resolve(site), browser, server));
} finally {
  await browser.close();
  await server.close();
}
