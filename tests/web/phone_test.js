// A phone held upright, by touch alone: the keys on screen take the viewer
// through the setup screen, the first tap starts the sound, and a tap ends
// the first part, as the keyboard's keys do.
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

const PHONE = { width: 390, height: 844, device: { deviceScaleFactor: 3, isMobile: true, hasTouch: true } };
// The space trip's course, and its picture's frame above the star band.
const TRIP_COURSE_MS = 1226 / REFRESH_HZ * 1000;
const TRIP_FRAME_ROWS = 40;

test('on a phone, taps on the keys under the picture pass the setup screen, start the sound and end a part',
     async (t) => {
       const opening = nativeScreens('9:enter', cursorPhases(4.5));
       const chosen = nativeScreens('5:space 5.2:space 5.4:space 5.6:space 9:enter', cursorPhases(7));
       const [trip, card] = nativeScreens('5:space 5.2:space 5.4:space 5.6:space 6:enter 7:n', [30, 50]);
       const tripFrame = rows(trip, 0, TRIP_FRAME_ROWS);

       const { page, errors, inspect, close } = await openSite(site, '?scale=square&seed=1', PHONE);
       t.after(close);
       const key = (code) => page.tap('#keys button[data-code="' + code + '"]:not([data-alt])');
       assert.equal(await inspect(() => document.getElementById('keys').hidden), false, 'the keys show on a phone');
       await waitForScreen(inspect, 'the setup screen', opening, 15000);
       assert.equal(await hearSound(inspect), null, 'no sound before the first tap');

       await key('Space');
       let heard = null;
       const running = async () => (heard = await hearSound(inspect))?.state === 'running';
       await waitFor('the sound running after the first tap', running, 5000, () => JSON.stringify(heard));
       for (let i = 0; i < 3; i++) await key('Space');
       await waitForScreen(inspect, 'the setup screen with the Sound Blaster at high quality', chosen, 5000);
       await key('Enter');
       await key('KeyN');

       let seen = '';
       await waitFor('the space trip', async () => {
         const shown = await squareLook(inspect, 320, 200);
         seen = shown.wrong || difference(rows(shown, 0, TRIP_FRAME_ROWS), tripFrame);
         return !seen;
       }, 60000, () => seen);
       const tripSeen = Date.now();
       assert.ok((await hearSound(inspect)).peak > 0, 'the music plays');
       await key('Space');
       await waitForScreen(inspect, "the music's credit card before the trip's course is over", [card],
                           tripSeen + TRIP_COURSE_MS - Date.now());
       assert.deepEqual(errors, []);
     });
