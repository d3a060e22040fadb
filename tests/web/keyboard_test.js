// The page's own controls from the keyboard alone: Tab reaches each, named
// and with a visible focus; Enter and Space press it, the arrows move the
// volume and the part picker; the demo takes keys only while the picture
// or nothing has the focus, and Esc or a click on the picture gives them
// back to it.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');

const { heard } = require('./support/accessibility.js');
const { openSite, textOf } = require('./support/browser.js');
const { waitFor } = require('./support/poll.js');
const { native, site } = require('./support/settings.js');

const fs = require('node:fs');
const path = require('node:path');

// The show's timetable, as the native build wrote it for the page: the
// timeline and the part picker show where it is.
const SHOW = JSON.parse(fs.readFileSync(path.join(path.dirname(native), 'generated', 'page_options.json'))).show;

// Runs in the page: the focused element's id (or tag) and whether its focus
// shows: an outline of at least 2 px.
function focusNow() {
  const e = document.activeElement;
  const style = getComputedStyle(e);
  return { id: e.id || e.tagName.toLowerCase(), ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
}

async function choiceHeard(page) {
  return (await heard(page, '#text-screen')).lines.find((line) => line.startsWith('    Music: '));
}

async function waitForChoice(page, choice, timeoutMs = 3000) {
  let seen = '';
  await waitFor('the choice ' + choice, async () => (seen = await choiceHeard(page)) === '    Music: ' + choice, timeoutMs,
                () => seen);
}

test('Tab reaches every control, named and with a visible focus, and each keeps its keys from the demo', async (t) => {
  const { page, inspect, errors, close } = await openSite(site, '?seed=1');
  t.after(close);
  await waitFor('the program', () => inspect(() => !document.getElementById('pause').disabled), 15000);
  await waitForChoice(page, 'Off', 10000);

  // Forwards from the page itself: the picture first, then every enabled
  // control, until the focus leaves the page or comes round.
  const order = [];
  for (let i = 0; i < 30; i++) {
    await page.keyboard.press('Tab');
    const now = await inspect(focusNow);
    if (now.id === 'body' || now.id === order[0]?.id) break;
    order.push(now);
    const named = await heard(page, '#' + now.id);
    assert.ok(named && named.name.trim() !== '', now.id + ' has a name: ' + JSON.stringify(named));
    assert.ok(now.ring, now.id + ' shows its focus');
  }
  const ids = order.map((f) => f.id);
  for (const id of ['screen', 'hint-close', 'pause', 'mute', 'volume', 'show-keys', 'show-help', 'screenshot', 'link',
                    'about', ...(SHOW ? ['track', 'part'] : [])]) {
    assert.ok(ids.includes(id), id + ' in ' + ids.join(' '));
  }
  assert.equal(ids[0], 'screen');
  assert.equal((await heard(page, '#hint-close')).name, 'Close the hint');
  assert.equal((await heard(page, '#show-help')).name, 'The keys\' help');

  // Space and Enter press the focused button; the demo's setup screen does
  // not move meanwhile.
  await page.focus('#mute');
  await page.keyboard.press('Space');
  assert.equal(await textOf(inspect, 'mute'), 'Unmute');
  await page.keyboard.press('Enter');
  assert.equal(await textOf(inspect, 'mute'), 'Mute');
  await page.focus('#show-help');
  await page.keyboard.press('Enter');
  assert.equal(await inspect(() => document.getElementById('help').hidden), false);
  assert.equal((await heard(page, '#help-close')).name, 'Close the keys\' help');
  // The arrows move the volume.
  await page.focus('#volume');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await inspect(() => document.getElementById('volume').value), '98');
  await page.keyboard.press('Space');
  assert.equal(await choiceHeard(page), '    Music: Off');

  // Esc closes the help and gives the keys back to the demo: Space moves the choice.
  await page.focus('#show-help');
  await page.keyboard.press('Escape');
  assert.equal(await inspect(() => document.getElementById('help').hidden), true);
  assert.equal((await inspect(focusNow)).id, 'screen');
  await page.keyboard.press('Space');
  await waitForChoice(page, 'PC Speaker (ack)');

  // So does a click on the picture.
  await page.focus('#pause');
  await page.keyboard.press('KeyY');
  await page.click('#screen');
  await page.keyboard.press('Space');
  await waitForChoice(page, 'Sound Blaster Quality - Low    (286 / Slow 386)');
  // A control clicked with the mouse keeps no keys.
  await page.click('#mute');
  await page.click('#mute');
  await page.keyboard.press('Space');
  await waitForChoice(page, 'Sound Blaster Quality - Normal (386 / Slow 486)');
  assert.deepEqual(errors, []);
});

test('the part picker\'s arrows choose without leaving, Enter goes to the part; Enter on About opens it',
     async (t) => {
  const { page, inspect, errors, close } = await openSite(site, '?scale=square&seed=1');
  t.after(close);
  await waitFor('the program', () => inspect(() => !document.getElementById('link').disabled), 15000);
  if (SHOW) {
    // At the setup screen, before the show has begun: the page starts
    // again at the part, with the music chosen last (none yet: high).
    const carpet = SHOW.music.parts.find((p) => p.part === 'flying_carpet');
    await page.focus('#part');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await inspect(() => document.getElementById('part').value), String(carpet.start));
    assert.equal(await inspect(() => location.search), '?scale=square&seed=1');
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    const at = Math.floor(carpet.start);
    assert.equal(await inspect(() => location.search),
                 '?scale=square&seed=1&t=' + Math.floor(at / 60) + ':' + String(at % 60).padStart(2, '0') + '&music=high');
    await waitFor('the program again', () => inspect(() => !document.getElementById('link').disabled), 15000);
  }
  await page.focus('#about');
  const opened = page.browser().waitForTarget((target) => target.url().endsWith('/about.html'), { timeout: 5000 });
  await page.keyboard.press('Enter');
  await opened;
  assert.deepEqual(errors, []);
});
