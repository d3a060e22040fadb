// The show's moments in the page: ?t= starts the show there (in every
// engine), with the music the viewer chose last; the timeline (a click, its
// keys), the part picker going to a part in place, a seek while paused and
// Record across a seek (Chromium: they need the program's web_seek), and
// Copy link giving the address of the moment shown.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');

const fs = require('node:fs');
const path = require('node:path');

const { ENGINE, openSite, textOf } = require('./support/browser.js');
const { waitForScreen } = require('./support/canvas.js');
const { nativeScreens } = require('./support/native.js');
const { waitFor } = require('./support/poll.js');
const { native, site } = require('./support/settings.js');

// The show's timetable, as the native build wrote it for the page.
const SHOW = JSON.parse(fs.readFileSync(path.join(path.dirname(native), 'generated', 'page_options.json'))).show;
// The card after the space trip holds still from 41.5 s to 45 s of the show
// with music (the native program's snapshots).
const CARD_FROM = 41.5;
const CARD_AT = 43.5;
// A scripted key long after the moments these tests look at.
const NO_KEY = '900:x';

function showSeconds(inspect) {
  return inspect(() => (Module._web_show_seconds ? Module._web_show_seconds() : null));
}

test('?t= starts the show at that moment with the music chosen last (high at first), no greeting, no setup',
     async (t) => {
  const [card] = nativeScreens(NO_KEY, [CARD_AT], ['--music', 'high']);
  const { inspect, errors, close } = await openSite(site, '?scale=square&seed=1&t=' + CARD_FROM);
  t.after(close);
  await waitForScreen(inspect, 'the card at ' + CARD_AT + ' s', [card], 15000);
  assert.deepEqual(await inspect(() => Module.arguments),
                   ['--scale=square', '--seed=1', '--from=41.5', '--music=high', '--data=data']);
  assert.deepEqual(errors, []);
});

test('every form of TIME reaches the program as --from; the music chosen last is the next one\'s', async (t) => {
  const { page, inspect, errors, close } = await openSite(site, '?seed=1&music=low&t=1:02:03');
  t.after(close);
  await waitFor('the program', () => inspect(() => !document.getElementById('pause').disabled), 15000);
  assert.deepEqual(await inspect(() => Module.arguments), ['--seed=1', '--music=low', '--from=1:02:03', '--data=data']);
  await waitFor('the choice kept', () => inspect(() => localStorage.getItem('velmarik.music') === 'low'), 5000);
  for (const time of ['95', '95.5', '1:35', '1m35s', '2m', '1h5m']) {
    await page.goto(new URL('?seed=1&t=' + time, page.url()).href);
    await waitFor('the program at ' + time, () => inspect(() => !document.getElementById('pause').disabled), 15000);
    assert.deepEqual(await inspect(() => Module.arguments), ['--seed=1', '--from=' + time, '--music=low', '--data=data']);
    assert.equal(await inspect(() => document.getElementById('message').hidden), true, time);
  }
  assert.deepEqual(errors, []);
});

// Runs in the page: the timeline's slider as a screen reader has it.
function slider() {
  const track = document.getElementById('track');
  return { now: Number(track.getAttribute('aria-valuenow')), text: track.getAttribute('aria-valuetext'),
           max: Number(track.getAttribute('aria-valuemax')) };
}

// The page at the show's start, the setup answered by the address, the
// timeline there. Skipped (in `t`) where the program cannot seek yet.
async function openShow(t, query) {
  if (ENGINE !== 'chromium') return null;
  const opened = await openSite(site, query);
  t.after(opened.close);
  const { inspect } = opened;
  await waitFor('the program', () => inspect(() => !document.getElementById('pause').disabled), 15000);
  if (!SHOW || !(await inspect(() => typeof Module._web_seek === 'function'))) {
    t.skip('the program has no web_seek or the page no timetable');
    return null;
  }
  await waitFor('the show', async () => (await showSeconds(inspect)) >= 0, 10000);
  return opened;
}

// Waits until the show stands within 2 s after `seconds`.
function waitForMoment(inspect, what, seconds) {
  let seen = null;
  return waitFor(what, async () => {
    seen = await showSeconds(inspect);
    return seen >= seconds - 0.1 && seen < seconds + 2;
  }, 5000, () => 'at ' + seen);
}

test('the timeline shows the parts, goes where it is clicked, and its keys move the show', async (t) => {
  const opened = await openShow(t, '?seed=1&music=high&loop=no');
  if (!opened) return;
  const { page, inspect, errors } = opened;
  const show = SHOW.music;
  assert.equal(await inspect(() => document.querySelectorAll('#segments span').length), show.parts.length);
  assert.equal((await inspect(slider)).max, Math.floor(show.end));

  // A click at the middle of the track.
  const box = await (await page.$('#track')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await waitForMoment(inspect, 'the middle', show.end / 2);
  const carpet = show.parts.find((p) => p.part === 'flying_carpet');
  // The keys: with the focus on the slider, the demo gets none.
  await page.focus('#track');
  await page.keyboard.press('Home');
  await waitForMoment(inspect, 'the start', 0);
  for (let i = 0; i < 2; i++) await page.keyboard.press('PageDown');
  await waitForMoment(inspect, 'the carpet', carpet.start);
  assert.match((await inspect(slider)).text, /^\d+:\d\d flying carpet$/);
  await page.keyboard.press('ArrowRight');
  await waitForMoment(inspect, '5 s on', carpet.start + 5);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await waitForMoment(inspect, '10 s back', carpet.start - 5);
  await page.keyboard.press('End');
  await waitForMoment(inspect, 'the end', show.end);
  assert.deepEqual(errors, []);
});

test('the part picker goes to the part in place: no reload, no greeting', async (t) => {
  const opened = await openShow(t, '?seed=1&music=high');
  if (!opened) return;
  const { page, inspect, errors } = opened;
  await inspect(() => { window.stillThisPage = true; });
  const balls = SHOW.music.parts.find((p) => p.part === 'vector_balls');
  await page.select('#part', String(balls.start));
  await waitForMoment(inspect, 'the vector balls', balls.start);
  assert.equal(await inspect(() => window.stillThisPage), true, 'the same page');
  assert.equal(await inspect(() => location.search), '?seed=1&music=high');
  assert.match((await inspect(slider)).text, /vector balls$/);
  assert.deepEqual(errors, []);
});

test('a seek while paused shows the new moment paused; Record goes on across it', async (t) => {
  const opened = await openShow(t, '?seed=1&music=high');
  if (!opened) return;
  const { page, inspect, errors } = opened;
  await page.click('#record');
  await page.click('#pause');
  await waitFor('the pause', async () => (await textOf(inspect, 'pause')) === 'Go on', 2000);
  const card = SHOW.music.parts.find((p) => p.part === 'z_tunnel');
  await page.select('#part', String(card.start));
  await waitForMoment(inspect, 'the tunnel, paused', card.start);
  assert.equal(await textOf(inspect, 'pause'), 'Go on', 'still paused');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.ok(Math.abs((await showSeconds(inspect)) - card.start) < 0.2, 'the clock held');
  await page.click('#pause');
  await waitForMoment(inspect, 'going on', card.start + 1);
  assert.equal(await textOf(inspect, 'record'), 'Stop recording', 'still recording');
  assert.deepEqual(errors, []);
});

test('Copy link gives the address of the moment shown, with the music chosen and the loop', async (t) => {
  if (ENGINE !== 'chromium') return t.skip('Chromium: the clipboard');
  const { page, inspect, errors, close } = await openSite(site, '?scale=square&seed=1&t=' + CARD_FROM + '&keys=' + NO_KEY);
  t.after(close);
  await page.browserContext().overridePermissions(new URL(page.url()).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await waitFor('the program', () => inspect(() => !document.getElementById('link').disabled), 15000);
  const [card] = nativeScreens(NO_KEY, [CARD_AT], ['--music', 'high']);
  await waitForScreen(inspect, 'the card', [card], 15000);
  await page.click('#link');
  let status = '';
  await waitFor('the link said', async () => /^Link copied: /.test(status = await textOf(inspect, 'status')), 5000,
                () => status);
  const link = status.replace(/^Link copied: /, '');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
  const url = new URL(link);
  assert.equal(url.origin + url.pathname, new URL(page.url()).origin + '/');
  // The moment, to the second, where the program says where the show stands.
  const now = await showSeconds(inspect);
  const shown = now === null ? CARD_FROM : now;
  const moment = now === null ? '' : 't=0:' + String(Math.floor(shown)).padStart(2, '0') + '&';
  assert.match(url.search, new RegExp('^\\?scale=square&seed=1&' + moment + 'music=high&loop=no$'));
  // What it says starts the show there.
  if (now === null) return;
  const back = await openSite(site, url.search);
  t.after(back.close);
  await waitForScreen(back.inspect, 'the card from the link', [card], 15000);
  assert.deepEqual(errors, []);
});
