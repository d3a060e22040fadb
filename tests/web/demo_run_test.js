// A run in the page driven by real key presses: the setup screen, the
// sound from the first key on, the first part moving and ended by a key.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');

const { hearSound } = require('./support/audio.js');
const { openSite } = require('./support/browser.js');
const { squareLook, waitForScreen } = require('./support/canvas.js');
const { difference, rows } = require('./support/image.js');
const { cursorPhases, nativeScreens, REFRESH_HZ } = require('./support/native.js');
const { waitFor } = require('./support/poll.js');
const { site } = require('./support/settings.js');

// Four Spaces pick the Sound Blaster at high quality; N answers the loop
// question.
const MUSIC_KEYS = '5:space 5.2:space 5.4:space 5.6:space 6:enter 7:n';
// The space trip's course: 1226 frames, one a refresh.
const TRIP_COURSE_MS = 1226 / REFRESH_HZ * 1000;
// Its picture's frame above the star band (rows 0-39) stays as it is.
const TRIP_FRAME_ROWS = 40;

test('keys pass the setup screen and start the music; the first part moves and a key ends it', async (t) => {
  const opening = nativeScreens('9:enter', cursorPhases(4.5));
  const chosen = nativeScreens('5:space 5.2:space 5.4:space 5.6:space 9:enter', cursorPhases(7));
  // At 30 s the space trip runs (27-45 s), at 50 s the music's credit card
  // that follows it holds.
  const [trip, card] = nativeScreens(MUSIC_KEYS, [30, 50]);
  const tripFrame = rows(trip, 0, TRIP_FRAME_ROWS);

  const { press, errors, inspect, close } = await openSite(site, '?scale=square&seed=1');
  t.after(close);
  await waitForScreen(inspect, 'the setup screen', opening, 15000);
  assert.equal(await inspect(() => navigator.userActivation.hasBeenActive), false, 'nothing stood in for a gesture');
  assert.equal(await hearSound(inspect), null, 'no sound before the first key');

  await press('Space');
  let heard = null;
  const running = async () => (heard = await hearSound(inspect))?.state === 'running';
  await waitFor('the sound running after the first key', running, 5000, () => JSON.stringify(heard));
  for (let i = 0; i < 3; i++) await press('Space');
  await waitForScreen(inspect, 'the setup screen with the Sound Blaster at high quality', chosen, 5000);
  await press('Enter');
  await press('KeyN');

  // The cards and slides come first, the music from the first slide on,
  // never falling silent once it has begun.
  let musicSince = 0;
  let seen = '';
  const first = await waitFor('the space trip', async () => {
    const { peak } = await hearSound(inspect);
    if (peak > 0 && !musicSince) musicSince = Date.now();
    assert.ok(peak > 0 || !musicSince, 'the music fell silent ' + (Date.now() - musicSince) + ' ms after it began');
    const shown = await squareLook(inspect, 320, 200);
    seen = shown.wrong || difference(rows(shown, 0, TRIP_FRAME_ROWS), tripFrame);
    return seen ? null : shown;
  }, 60000, () => seen);
  const tripSeen = Date.now();
  assert.ok(musicSince, 'the music plays by the space trip');

  await waitFor('the star band moving', async () => {
    const shown = await squareLook(inspect, 320, 200);
    return !shown.wrong && !difference(rows(shown, 0, TRIP_FRAME_ROWS), tripFrame) && difference(shown, first);
  }, 5000);

  // Unended, the trip would run its course, and the card come after it.
  await press('Space');
  await waitForScreen(inspect, "the music's credit card before the trip's course is over", [card],
                      tripSeen + TRIP_COURSE_MS - Date.now());
  assert.deepEqual(errors, []);
});
