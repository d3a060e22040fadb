// The sound is started only by a gesture, once for each: a key that is no
// gesture (Esc) tries nothing, so the browser has nothing to refuse and warn
// of, and the next real key starts it.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');

const { hearSound } = require('./support/audio.js');
const { openSite } = require('./support/browser.js');
const { waitFor } = require('./support/poll.js');
const { site } = require('./support/settings.js');

test('Esc as the first key tries no sound and warns of none; the next key starts it', async (t) => {
  const { press, errors, warnings, inspect, close } = await openSite(site, '?seed=1');
  t.after(close);
  await waitFor('the program', () => inspect(() => Boolean(window.Module && Module.velmarikScreen)), 15000);
  await press('Escape');
  assert.equal(await hearSound(inspect), null, 'no sound tried at Esc');

  await press('Space');
  let heard = null;
  const running = async () => (heard = await hearSound(inspect))?.state === 'running';
  await waitFor('the sound running after the next key', running, 5000, () => JSON.stringify(heard));
  // Chromium says so of every AudioContext it did not let start.
  assert.deepEqual(warnings.filter((w) => /AudioContext/.test(w)), []);
  assert.deepEqual(errors, []);
});
