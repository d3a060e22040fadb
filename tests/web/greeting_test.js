// The greeting in the page is the native program's text screen, pixel for
// pixel, shown enlarged by a whole multiple, and its cursor blinks.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');

const { openSite } = require('./support/browser.js');
const { enlarged, squareLook, waitForScreen } = require('./support/canvas.js');
const { difference, rows } = require('./support/image.js');
const { cursorPhases, nativeScreens } = require('./support/native.js');
const { site } = require('./support/settings.js');

test('the greeting shows as natively, enlarged, in both phases of the cursor', async (t) => {
  // The greeting holds for four seconds; the key comes long after.
  const phases = nativeScreens('9:enter', cursorPhases(1));
  assert.equal(phases[0].width, 720);
  assert.equal(phases[0].height, 400);
  assert.ok(difference(phases[0], phases[1]), 'the native cursor phases differ');

  const opened = await openSite(site, '?scale=square&seed=1', { width: 1500, height: 900 });
  const { errors, inspect, screenshot, close } = opened;
  t.after(close);
  const first = await waitForScreen(inspect, 'the greeting', phases, 10000);
  assert.ok(first.shown.multiple >= 2, 'the viewport leaves room for the screen twice over');

  // What reaches the display: each screen pixel a block of whole pixels.
  const [width, height] = await inspect(() => {
    const view = document.getElementById('view');
    return [view.clientWidth, view.clientHeight];
  });
  const shot = rows(await screenshot(), 0, height);
  const views = phases.map((phase) => enlarged(phase, first.shown.multiple, width, height));
  const differences = views.map((view) => difference(shot, view));
  assert.ok(differences.includes(null), 'the display shows the greeting enlarged ' + first.shown.multiple + ' times: ' +
            differences.join('; '));

  // Each sample takes well under one phase (8 refreshes), so the blinking
  // shows within the greeting's four seconds.
  const seen = new Set([first.match]);
  while (seen.size < 2) {
    const shown = await squareLook(inspect, 720, 400);
    const match = shown.wrong ? -1 : phases.findIndex((phase) => !difference(shown, phase));
    assert.notEqual(match, -1, 'the greeting ended with its cursor in one phase only: ' +
                    (shown.wrong || phases.map((phase) => difference(shown, phase)).join('; ')));
    seen.add(match);
  }
  assert.deepEqual(errors, []);
});
