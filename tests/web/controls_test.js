// The page's controls: volume and mute, pause, full screen and the way out
// of it, Record, and the status line at Alt+Esc, kept or dropped (the part
// picker: seek_test.js).
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const test = require('node:test');

const { heard } = require('./support/accessibility.js');
const { hearSound } = require('./support/audio.js');
const { openSite, textOf } = require('./support/browser.js');
const { squareLook, waitForScreen } = require('./support/canvas.js');
const { keepDownloads } = require('./support/downloads.js');
const { cursorPhases, nativeScreens } = require('./support/native.js');
const { waitFor } = require('./support/poll.js');
const { site } = require('./support/settings.js');

// The setup screen answered by the key script: no music, no loop.
const PASS_SETUP = 'keys=' + encodeURIComponent('4.5:enter 4.6:n');
// The greeting holds this long before the setup screen.
const GREETING_MS = 4000;
// The status line while Alt+Esc waits to be read, and once a part's start
// dropped it.
const ABORT_COMING = 'Alt+Esc: the demo stops at the end of this part.';
const ABORT_DROPPED = 'Alt+Esc came during a card; press it again during the part';

function gain(inspect) {
  return inspect(() => Module.velmarikAudio.gain.gain.value);
}

test('volume and mute set the gain the sound goes through, and the next visit keeps them', async (t) => {
  const { page, inspect, errors, close } = await openSite(site, '?seed=1');
  t.after(close);
  await waitFor('the program', () => inspect(() => !document.getElementById('pause').disabled), 15000);
  await page.keyboard.press('Space');
  await waitFor('the sound', () => hearSound(inspect), 5000);
  assert.equal(await gain(inspect), 1);

  const setVolume = (v) => page.$eval('#volume', (e, value) => {
    e.value = value;
    e.dispatchEvent(new Event('input'));
  }, v);
  await setVolume('30');
  assert.ok(Math.abs(await gain(inspect) - 0.3) < 1e-6);
  await page.click('#mute');
  assert.equal(await gain(inspect), 0);
  assert.equal(await textOf(inspect, 'mute'), 'Unmute');
  await page.click('#mute');
  assert.ok(Math.abs(await gain(inspect) - 0.3) < 1e-6);
  await page.click('#mute');

  await page.reload();
  await waitFor('the program again', () => inspect(() => !document.getElementById('pause').disabled), 15000);
  await page.keyboard.press('Space');
  await waitFor('the sound again', () => hearSound(inspect), 5000);
  assert.equal(await gain(inspect), 0, 'still muted');
  assert.equal(await inspect(() => document.getElementById('volume').value), '30');
  assert.deepEqual(errors, []);
});

test('Pause holds the clock and the sound as a hidden page does; Go on and the Pause key go on', async (t) => {
  const greeting = nativeScreens('9:enter', cursorPhases(1));
  const setup = nativeScreens('9:enter', cursorPhases(4.5));
  const { page, inspect, errors, close } = await openSite(site, '?scale=square&seed=1');
  t.after(close);
  await waitForScreen(inspect, 'the greeting', greeting, 15000);
  const greetingSeen = Date.now();

  // The greeting's 4 seconds stand still while paused.
  const PAUSE_MS = 5000;
  await page.click('#pause');
  await waitFor('the pause', async () => (await textOf(inspect, 'pause')) === 'Go on', 2000);
  assert.match(await textOf(inspect, 'status'), /^Paused/);
  await waitFor('the sound held', async () => (await hearSound(inspect)).state === 'suspended', 2000);
  await new Promise((resolve) => setTimeout(resolve, PAUSE_MS));
  assert.ok((await squareLook(inspect, 720, 400)).rgb, 'still the greeting');
  await page.click('#pause');
  await waitFor('the sound again', async () => (await hearSound(inspect)).state === 'running', 2000);
  assert.equal(await textOf(inspect, 'status'), '');
  await waitForScreen(inspect, 'the setup screen', setup, GREETING_MS + 5000);
  const held = Date.now() - greetingSeen;
  assert.ok(held >= GREETING_MS + PAUSE_MS - 1000, 'the setup screen came after ' + held + ' ms');

  // The keyboard's Pause key does the same.
  await page.keyboard.press('Pause');
  await waitFor('the pause by key', async () => (await textOf(inspect, 'pause')) === 'Go on', 2000);
  await page.keyboard.press('Pause');
  await waitFor('going on by key', async () => (await textOf(inspect, 'pause')) === 'Pause', 2000);
  assert.deepEqual(errors, []);
});

test('full screen holds the picture and the keys, and a button leads out of it', async (t) => {
  const { page, inspect, errors, close } = await openSite(site, '?seed=1');
  t.after(close);
  await waitFor('the program', () => inspect(() => !document.getElementById('fullscreen').disabled), 15000);
  await page.click('#fullscreen');
  await waitFor('full screen', () => inspect(() => document.fullscreenElement?.id === 'player'), 5000);
  await waitFor('the way out', () => inspect(() => !document.getElementById('leave').hidden), 2000);
  await page.click('#leave');
  await waitFor('the page again', () => inspect(() => document.fullscreenElement === null), 5000);
  assert.deepEqual(errors, []);
});

test('Alt+Esc during a card says at once that the abort is coming, which it does between parts', async (t) => {
  const { page, inspect, errors, close } = await openSite(site, '?scale=square&seed=1&' + PASS_SETUP);
  t.after(close);
  // A blank text screen between the setup and the card reads as any
  // screen enlarged: the card is there once something shows.
  const card = async () => {
    const shown = await squareLook(inspect, 320, 200);
    return !shown.wrong && shown.rgb.some((byte) => byte !== 0);
  };
  await waitFor('the first card', card, 20000);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Escape');
  await page.keyboard.up('Alt');
  assert.equal(await textOf(inspect, 'status'), ABORT_COMING);
  let status = '';
  const aborted = async () => /^Aborted\./.test(status = await textOf(inspect, 'status'));
  await waitFor('the abort', aborted, 60000, () => status);
  assert.deepEqual(errors, []);
});

test('Alt+Esc during the card after the space trip: the line says the carpet dropped it, and in the part it aborts',
     async (t) => {
  // Music (the card comes with it), no loop; Space ends the space trip at
  // 32 s, and the card "MOD: ..." shows from 34 s to 37.5 s.
  const keys = '4.5:space 4.6:enter 4.7:n 32:space';
  const card = nativeScreens(keys, [36]);
  const { page, inspect, errors, close } = await openSite(site, '?scale=square&seed=1&keys=' + encodeURIComponent(keys));
  t.after(close);
  // Every text the status line takes, in order.
  await inspect(() => {
    const line = document.getElementById('status');
    window.statusLines = [];
    new MutationObserver(() => statusLines.push(line.textContent))
      .observe(line, { childList: true, characterData: true, subtree: true });
  });
  await page.click('#show-keys');
  await waitForScreen(inspect, 'the music card', card, 60000);
  // The on-screen key, as on a phone.
  await page.click('#keys button[data-alt="1"]');
  assert.equal(await textOf(inspect, 'status'), ABORT_COMING);
  let status = '';
  const dropped = async () => (status = await textOf(inspect, 'status')) === ABORT_DROPPED;
  await waitFor('the carpet dropping it', dropped, 10000, () => status);
  // The keyboard's, during the carpet: read at its end, and the demo stops.
  await page.keyboard.down('Alt');
  await page.keyboard.press('Escape');
  await page.keyboard.up('Alt');
  const aborted = async () => /^Aborted\./.test(status = await textOf(inspect, 'status'));
  await waitFor('the abort', aborted, 20000, () => status);
  // From the first Alt+Esc on: the lines before it depend on when the
  // observer came.
  const lines = (await inspect(() => statusLines)).filter((line, i, all) => line !== all[i - 1]);
  assert.deepEqual(lines.slice(lines.indexOf(ABORT_COMING)),
                   [ABORT_COMING, ABORT_DROPPED, ABORT_COMING, '', 'Aborted. Reload the page to watch it again.']);
  // And a screen reader hears the abort screen.
  const abortScreen = (await heard(page, '#text-screen')).lines;
  assert.ok(abortScreen.includes('             By pressing Alt+Esc, you have aborted the demo early.'),
            abortScreen.join('\n'));
  assert.deepEqual(errors, []);
});

function probe(file, ...args) {
  const run = spawnSync('ffprobe', ['-v', 'error', ...args, '-of', 'json', file], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

// The recording as the browser offers it (MP4), and as a browser without MP4
// (Firefox) writes it: WebM, which the page gives its duration and index.
const RECORDINGS = [
  { file: 'velmarik.mp4' },
  {
    file: 'velmarik.webm',
    onNewDocument: () => {
      const offered = MediaRecorder.isTypeSupported;
      MediaRecorder.isTypeSupported = (type) => !type.startsWith('video/mp4') && offered.call(MediaRecorder, type);
    },
  },
];

for (const { file: name, onNewDocument } of RECORDINGS) {
  test('Record makes a seekable 960x720 video with sound, whatever the window does meanwhile: ' + name, async (t) => {
    const { page, inspect, errors, warnings, close } =
      await openSite(site, '?seed=1&' + PASS_SETUP, { width: 1000, height: 700, onNewDocument });
    t.after(close);
    const downloads = await keepDownloads(page.browser());
    t.after(downloads.remove);
    await waitFor('the program', () => inspect(() => !document.getElementById('record').disabled), 15000);
    await page.click('#record');
    await new Promise((resolve) => setTimeout(resolve, 2000));
    await page.setViewport({ width: 500, height: 900 });
    await new Promise((resolve) => setTimeout(resolve, 2000));
    await page.click('#record');
    const file = await downloads.file(name, 10000);

    const { format, streams } = probe(file, '-show_entries', 'format=duration:stream=codec_type,width,height');
    assert.ok(Number(format.duration) >= 3, 'a duration of ' + format.duration + ' s');
    assert.deepEqual(streams.map((s) => s.codec_type).sort(), ['audio', 'video']);
    const { frames } = probe(file, '-select_streams', 'v', '-show_entries', 'frame=width,height');
    assert.ok(frames.length > 60, frames.length + ' frames');
    assert.deepEqual([...new Set(frames.map((f) => f.width + 'x' + f.height))], ['960x720']);
    assert.deepEqual(errors, []);
    assert.deepEqual(warnings.filter((w) => w.startsWith('Record')), []);
  });
}
