// What a screen reader gets of the demo, read from Chromium's accessibility
// tree: the picture named, the text screens' characters in a polite live
// region as the program shows them (greeting, setup with its choice, loop
// question, statistics), the status line a status.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');

const { heard } = require('./support/accessibility.js');
const { openSite } = require('./support/browser.js');
const { nativeTextScreens, runNative, headlessArguments } = require('./support/native.js');
const { waitFor } = require('./support/poll.js');
const { site } = require('./support/settings.js');

// The rows a screen reader hears of a screen: the tree leaves out the empty ones.
const spoken = (rows) => rows.filter((row) => row !== '');

async function waitToHear(page, what, rows, timeoutMs) {
  let lines = [];
  const same = async () => {
    lines = (await heard(page, '#text-screen')).lines;
    return JSON.stringify(lines) === JSON.stringify(rows);
  };
  await waitFor(what, same, timeoutMs, () => 'heard ' + JSON.stringify(lines) + ', not ' + JSON.stringify(rows));
}

test('a screen reader hears the greeting, the setup\'s choice as Space moves it, the loop question and "Paused"',
     async (t) => {
  // As natively: the greeting, the setup screen, two presses of Space, the
  // loop question, graphics.
  const screens = nativeTextScreens('4.5:space 4.6:space 4.7:enter 4.8:n').slice(0, 6);
  assert.deepEqual(screens.map((s) => s.seconds), [0, 4, 4.5, 4.6, 4.7, 4.8]);
  const [greeting, setup, speaker, low, loop] = screens.map((s) => spoken(s.rows));
  assert.ok(speaker.includes('    Music: PC Speaker (ack)'), speaker.join('\n'));

  const { page, press, inspect, errors, close } = await openSite(site, '?seed=1');
  t.after(close);
  // The program has the canvas (a 2D drawing takes a fresh one).
  await waitFor('the program', () => inspect(() => !document.getElementById('pause').disabled), 15000);
  assert.deepEqual(await heard(page, '#screen'),
                   { role: 'application', name: 'The demo\'s screen: it takes the keys', live: undefined, lines: [] });
  assert.equal((await heard(page, '#text-screen')).live, 'polite');
  const status = await heard(page, '#status');
  assert.equal(status.role, 'status');
  assert.equal(status.live, 'polite');

  await waitToHear(page, 'the greeting', greeting, 15000);
  await waitToHear(page, 'the setup screen', setup, 8000);
  await press('Space');
  await waitToHear(page, 'the first choice', speaker, 2000);
  await press('Space');
  await waitToHear(page, 'the second choice', low, 2000);

  await press('Pause');
  let said = [];
  const paused = async () => (said = (await heard(page, '#status')).lines)[0] === 'Paused: Go on (or the Pause key) goes on.';
  await waitFor('"Paused" in the status line', paused, 2000, () => said.join(' '));
  await press('Pause');
  await waitFor('the status line again', async () => (await heard(page, '#status')).lines.length === 0, 2000);

  await press('Enter');
  await waitToHear(page, 'the loop question', loop, 2000);
  assert.ok(loop.includes('Do you want the demo to loop (Y/N)?'), loop.join('\n'));
  await press('KeyN');
  // A graphics screen has no text.
  await waitToHear(page, 'the pass', [], 2000);
  assert.deepEqual(errors, []);
});

test('at the end a screen reader hears the statistics and the end screen, and that the demo has ended', async (t) => {
  const native = runNative([...headlessArguments('5:enter 6:n'), '8']);
  assert.equal(native.status, 0, native.stderr);
  const reference = spoken(native.stdout.trimEnd().split('\n'));
  // The figures differ from run to run; the rest is the program's own.
  const FIGURES = /^( *(Total animation run time|# frames run|Frames\/sec|Total demo run time):  ).*$/;

  const keys = encodeURIComponent('4.5:enter 4.6:n 36:space');
  const { page, errors, close } = await openSite(site, '?seed=1&start=8&keys=' + keys);
  t.after(close);
  let said = [];
  const ended = async () => /^The demo has ended\./.test((said = (await heard(page, '#status')).lines)[0]);
  await waitFor('the end of the demo', ended, 90000, () => said.join(' '));
  assert.deepEqual(said, ['The demo has ended. Reload the page to watch it again.']);
  const lines = (await heard(page, '#text-screen')).lines;
  assert.equal(lines.length, reference.length, lines.join('\n'));
  lines.forEach((line, i) => {
    const figure = FIGURES.exec(reference[i]);
    if (figure) assert.ok(line.startsWith(figure[1]) && line.length > figure[1].length, line);
    else assert.equal(line, reference[i]);
  });
  assert.ok(lines.some((line) => /Frames\/sec:  \d+ fps$/.test(line)), lines.join('\n'));
  assert.deepEqual(errors, []);
});
