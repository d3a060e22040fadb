// A pass in the page from START 8 to the statistics, with a data file the
// host does not have: one warning, as natively, and the demo goes on.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');

const { ENGINE, openSite, textOf } = require('./support/browser.js');
const { squareLook } = require('./support/canvas.js');
const { headlessArguments, runNativeWithout } = require('./support/native.js');
const { waitFor } = require('./support/poll.js');
const { unversioned } = require('./support/server.js');
const { site } = require('./support/settings.js');
const { readTextScreen } = require('./support/text_screen.js');

// The cards' colours and the first slide.
const MISSING = 'VELMARIK.10';
// The report's figures differ from run to run; their format does not, and
// the times, in the machine's seconds, are the native run's to within one
// (the page's clock keeps the refreshes of the fades before the credits and
// the key that ends them, however late the browser wakes it).
const TIME = /^(\d+ minutes, )?\d+ seconds$/;
const seconds = (time) => {
  const [, minutes = 0, rest] = /^(?:(\d+) minutes, )?(\d+) seconds$/.exec(time);
  return 60 * Number(minutes) + Number(rest);
};
const FIGURES = [
  ['Total animation run time:  ', TIME],
  ['# frames run:  ', /^\d+ frames$/],
  ['Frames/sec:  ', /^\d+ fps$/],
  ['Total demo run time:  ', TIME],
];

test('with a data file missing, START 8 warns once as natively and plays on to the statistics', async (t) => {
  // The credits, from about 27 s on, run for 100 s unless a key ends them.
  const KEYS = '4.5:enter 4.6:n 36:space';
  const native = runNativeWithout(MISSING, [...headlessArguments(KEYS), '8']);
  assert.equal(native.status, 0, native.stderr);
  const warning = native.stderr.trimEnd().split('\n');
  assert.equal(warning.length, 1, 'natively one warning line: ' + native.stderr);
  const reference = native.stdout.trimEnd().split('\n');

  const query = '?scale=square&seed=1&start=8&keys=' + encodeURIComponent(KEYS);
  const { errors, warnings, inspect, close } = await openSite(site, query, { hidden: ['data/' + MISSING] });
  t.after(close);
  let status = '';
  const warned = async () => (status = await textOf(inspect, 'status')) === warning[0];
  await waitFor('the warning in the status line', warned, 20000, () => status);
  const ended = async () => /^The demo has ended\./.test(status = await textOf(inspect, 'status'));
  await waitFor('the end of the demo', ended, 90000, () => status);

  // Where each row's figure begins, if it has one.
  const figures = reference.map((line) => {
    const found = FIGURES.find(([label]) => line.trimStart().startsWith(label));
    return found && { from: line.indexOf(found[0]) + found[0].length, format: found[1] };
  });
  assert.equal(figures.filter(Boolean).length, FIGURES.length, 'the native report has its figures');

  // The last screen goes onto the canvas at the page's next frame; until
  // then the canvas may still hold the text screen before it.
  let text = null;
  let wrong = '';
  const drawn = async () => {
    const screen = await squareLook(inspect, 720, 400);
    if ((wrong = screen.wrong)) return false;
    try {
      text = readTextScreen(screen, reference, (row) => figures[row]?.from ?? Infinity);
    } catch (e) {
      wrong = e.message;
      return false;
    }
    return true;
  };
  await waitFor('the statistics on a text screen', drawn, 5000, () => wrong);
  figures.forEach((figure, row) => {
    if (!figure) return;
    const shown = text[row].slice(figure.from);
    assert.match(shown, figure.format, 'row ' + (row + 1) + ': ' + text[row]);
    if (figure.format !== TIME) return;
    const native = seconds(reference[row].slice(figure.from));
    assert.ok(Math.abs(seconds(shown) - native) <= 1, 'row ' + (row + 1) + ': ' + text[row] + ', natively ' + native + ' s');
  });
  assert.deepEqual(warnings, warning);
  const missing = (error) => /^console: Failed to load resource: .* 404 /.test(error) &&
                             unversioned(error).endsWith('/data/' + MISSING);
  // Chromium reports the missing file itself, as an error; the others do not.
  assert.equal(errors.filter(missing).length, ENGINE === 'chromium' ? 1 : 0, errors.join('\n'));
  assert.deepEqual(errors.filter((error) => !missing(error)), []);
});
