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

const { spawnSync } = require('node:child_process');

const { ENGINE, openSite, textOf } = require('./support/browser.js');
const { waitForScreen } = require('./support/canvas.js');
const { keepDownloads } = require('./support/downloads.js');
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
  return inspect(() => (window.Module && Module._web_show_seconds ? Module._web_show_seconds() : null));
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

test('the music chosen on the setup screen or in the address is the next ?t=\'s; every TIME form is --from',
     async (t) => {
  // Two Spaces on the setup screen: the Sound Blaster at low quality.
  const { inspect, errors, close } = await openSite(site, '?seed=1&keys=4.5:space+4.6:space+4.7:enter+4.8:n');
  t.after(close);
  const kept = () => inspect(() => localStorage.getItem('velmarik.music'));
  await waitFor('the choice kept', async () => (await kept()) === 'low', 15000);
  // The page at the address's query `query`, its program started with `args`
  // (Copy link is there from the start on, also after a TIME past the end,
  // whose show ends at once).
  const visit = async (query, args) => {
    await inspect((q) => { location.search = q; }, query);
    const started = () => inspect(() => window.Module && !document.getElementById('link').disabled &&
                                        Module.arguments.join(' ')).catch(() => null);
    await waitFor('the program at ' + query, async () => (await started()) === args.join(' '), 15000);
    assert.equal(await inspect(() => document.getElementById('message').hidden), true, query);
  };
  for (const time of ['95', '95.5', '1:35', '1:02:03', '1m35s', '2m', '1h5m']) {
    await visit('?seed=1&t=' + time, ['--seed=1', '--from=' + time, '--music=low', '--data=data']);
  }
  await visit('?seed=1&music=off&t=95', ['--seed=1', '--music=off', '--from=95', '--data=data']);
  await waitFor('the address\'s choice kept', async () => (await kept()) === 'off', 5000);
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
  if (ENGINE !== 'chromium') {
    t.skip('Chromium: puppeteer\'s pointer, keys and downloads');
    return null;
  }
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
  // The end: the statistics and the end screen, and the program is over.
  await page.keyboard.press('End');
  let status = '';
  await waitFor('the end', async () => /^The demo has ended/.test(status = await textOf(inspect, 'status')), 10000,
                () => status);
  // Then the timeline starts the page again at the moment chosen (where it
  // is now: the keys closed the hint above the bar).
  const now = await (await page.$('#track')).boundingBox();
  await Promise.all([page.waitForNavigation(), page.mouse.click(now.x + now.width / 2, now.y + now.height / 2)]);
  const half = Math.floor(show.end / 2);
  assert.equal(await inspect(() => location.search),
               '?seed=1&t=' + Math.floor(half / 60) + ':' + String(half % 60).padStart(2, '0') + '&music=high&loop=no');
  await waitForMoment(inspect, 'the middle again', half);
  assert.deepEqual(errors, []);
});

test('looping, the timeline shows the pass being played', async (t) => {
  const opened = await openShow(t, '?seed=1&music=high&loop=yes');
  if (!opened) return;
  const { inspect, errors } = opened;
  const { pass } = SHOW.music;
  assert.equal((await inspect(slider)).max, Math.floor(pass), 'the first pass');
  await inspect((to) => Module._web_seek(to), pass + 20);
  await waitForMoment(inspect, 'the second pass', pass + 20);
  await waitFor('the second pass on the timeline', async () => (await inspect(slider)).max === Math.floor(2 * pass), 2000);
  const { now, text } = await inspect(slider);
  assert.ok(now >= Math.floor(pass + 20) && now < pass + 23, now + ' ' + text);
  assert.equal(await inspect(() => document.getElementById('track').getAttribute('aria-valuemin')),
               String(Math.floor(pass)));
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

test('a seek while paused shows the new moment paused', async (t) => {
  const opened = await openShow(t, '?seed=1&music=high');
  if (!opened) return;
  const { page, inspect, errors } = opened;
  await page.click('#pause');
  await waitFor('the pause', async () => (await textOf(inspect, 'pause')) === 'Go on', 2000);
  const tunnel = SHOW.music.parts.find((p) => p.part === 'z_tunnel');
  await page.select('#part', String(tunnel.start));
  await waitForMoment(inspect, 'the tunnel, paused', tunnel.start);
  assert.equal(await textOf(inspect, 'pause'), 'Go on', 'still paused');
  assert.match(await textOf(inspect, 'status'), /^Paused/);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.ok(Math.abs((await showSeconds(inspect)) - tunnel.start) < 0.1, 'the clock held');
  await page.click('#pause');
  await waitForMoment(inspect, 'going on', tunnel.start + 1);
  assert.deepEqual(errors, []);
});

test('Record goes on across a seek: one film of what the viewer saw, before and after', async (t) => {
  const opened = await openShow(t, '?seed=1&music=high');
  if (!opened) return;
  const { page, inspect, errors } = opened;
  const downloads = await keepDownloads(page.browser());
  t.after(downloads.remove);
  await page.click('#record');
  const began = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const cube = SHOW.music.parts.find((p) => p.part === 'light_cube');
  await page.select('#part', String(cube.start));
  await waitForMoment(inspect, 'the light cube', cube.start);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.equal(await textOf(inspect, 'record'), 'Stop recording', 'still recording');
  await page.click('#record');
  const watched = (Date.now() - began) / 1000;
  const file = await downloads.file('velmarik.mp4', 10000);
  const probe = spawnSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'json', file],
                          { encoding: 'utf8' });
  assert.equal(probe.status, 0, probe.stderr);
  const duration = Number(JSON.parse(probe.stdout).format.duration);
  assert.ok(duration > watched - 1 && duration < watched + 1, duration + ' s recorded of ' + watched + ' s watched');
  assert.deepEqual(errors, []);
});

test('Copy link gives the address of the moment shown, with the music chosen and the loop', async (t) => {
  if (ENGINE !== 'chromium') return t.skip('Chromium: the clipboard');
  const { page, inspect, errors, close } = await openSite(site, '?scale=square&seed=1&t=' + CARD_FROM + '&keys=' + NO_KEY);
  t.after(close);
  await page.browserContext().overridePermissions(new URL(page.url()).origin,
                                                  ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await waitFor('the program', () => inspect(() => !document.getElementById('link').disabled), 15000);
  const [card] = nativeScreens(NO_KEY, [CARD_AT], ['--music', 'high']);
  await waitForScreen(inspect, 'the card', [card], 15000);
  const before = Math.floor(await showSeconds(inspect));
  await page.click('#link');
  let status = '';
  await waitFor('the link said', async () => /^Link copied: /.test(status = await textOf(inspect, 'status')), 5000,
                () => status);
  const link = status.replace(/^Link copied: /, '');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
  const url = new URL(link);
  assert.equal(url.origin + url.pathname, new URL(page.url()).origin + '/');
  // The moment, to the second, where the program says the show stands;
  // the key script is not linked, nor a moment of its own.
  const moment = Number(/^\?scale=square&seed=1&t=0:(\d\d)&music=high&loop=no$/.exec(url.search)?.[1]);
  assert.ok(moment === before || moment === before + 1, url.search + ' at ' + before + ' s');
  // What it says starts the show there.
  const back = await openSite(site, url.search);
  t.after(back.close);
  await waitForScreen(back.inspect, 'the card from the link', [card], 15000);
  assert.deepEqual(errors, []);
});
