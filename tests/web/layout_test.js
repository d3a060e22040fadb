// The page's layout in every window, in every engine: from 240 CSS px wide to
// 4K, phones upright and on their side, on a first visit (the hint showing)
// and after, the keys shown or not, the small window's other controls shown
// or not: every control whole inside the window and clear of the picture,
// nothing left to scroll to, the picture's 4:3 box the largest that fits
// beside the keys, the timeline and the bar (to a pixel), and where the engine
// can play a touch screen every control at least 44x44 CSS px; in full screen
// the timeline comes over the picture's foot with a move and goes after it. One page per pointer,
// resized from size to size.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');

const { ENGINE, launchBrowser, openPage } = require('./support/browser.js');
const { waitFor } = require('./support/poll.js');
const { serveSite } = require('./support/server.js');
const { native, site } = require('./support/settings.js');

const fs = require('node:fs');
const path = require('node:path');

// The timeline shows where the page has the show's timetable (the native build writes it).
const TIMETABLE = !!JSON.parse(fs.readFileSync(path.join(path.dirname(native), 'generated', 'page_options.json'))).show;

// The windows of the faults seen, phones and a tablet both ways, desktop
// windows.
const PHONES = [[240, 320], [320, 568], [375, 667], [390, 844], [412, 915], [360, 640], [768, 1024]];
const SIZES = [
  [240, 600], [800, 300], [844, 390], [1000, 250], [1000, 450], [1280, 480], [1366, 500], [1366, 501],
  [1280, 720], [1500, 900], [1920, 1080], [1080, 1920], [3840, 2160],
  ...PHONES, ...PHONES.map(([w, h]) => [h, w]),
].map(([width, height]) => ({ width, height }))
  // WebKitGTK's MiniBrowser makes no window narrower than this.
  .filter(({ width }) => ENGINE !== 'webkit' || width >= 447);

// The small window's other controls hidden, the picture spans a window's
// width where the keys and the bar fit under it, its height where they fit
// beside it (the hint's lines need a wider bar).
function fills({ width, height }, { keys, hint }) {
  if (height >= 568 && height > width) return 'width';
  if (height <= 500 && width - height * 4 / 3 >= (hint ? 300 : keys ? 240 : 170)) return 'height';
  return null;
}

// The pointers each engine can play: a mouse, and a finger in Chromium
// (its touch emulation, a phone's screen) and Firefox (its pointer taken
// for a finger). WebKitGTK takes the pointer from the devices the display
// has, and a virtual display has no touch screen.
const POINTERS = [{ name: 'a mouse', touch: false, device: {} }];
if (ENGINE !== 'webkit') {
  POINTERS.push({ name: 'a finger', touch: true,
                  device: ENGINE === 'chromium' ? { hasTouch: true, isMobile: true, deviceScaleFactor: 2 } : {} });
}

// The states a viewer meets: the first visit's hint without the keys and
// with them, every control shown (More, which ends the hint), the keys alone,
// nothing but the bar.
const STATES = [
  { name: 'the hint', hint: true, keys: false, more: false },
  { name: 'the hint and the keys', hint: true, keys: true, more: false },
  { name: 'the keys and More', hint: false, keys: true, more: true },
  { name: 'the keys', hint: false, keys: true, more: false },
  { name: 'no hint, no keys', hint: false, keys: false, more: false },
];

// Runs in the page: whether the hint, the keys and the other controls show.
function pageState() {
  return { hint: !document.getElementById('hint').hidden, keys: !document.getElementById('keys').hidden,
           more: document.getElementById('controls').classList.contains('more') };
}

// Runs in the page: from the state `now` to `wanted` through the controls'
// own clicks (the hint's close, Keys, More).
function reach(now, wanted) {
  if (now.hint && !wanted.hint) document.getElementById('hint-close').click();
  if (now.keys !== wanted.keys) document.getElementById('show-keys').click();
  if (now.more !== wanted.more) document.getElementById('more').click();
}

// Runs in the page after two frames: the window, the picture's view, every
// control and text shown (in full screen, those of what is full screen), and
// what overflows its box.
function measure() {
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { what: e.id || e.textContent.trim(), left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const shown = (e) => e.getClientRects().length > 0 && (!document.fullscreenElement ||
                                                           document.fullscreenElement.contains(e));
    const all = '#bar button, #bar select, #bar input, #bar a, #keys button, #status, #hint-text, #progress, #track';
    // The timeline lies over the picture's foot in full screen while the pointer moves: not a region there.
    const regions = ['keys', 'bar', ...(document.fullscreenElement ? [] : ['timeline'])]
      .map((id) => document.getElementById(id)).filter(shown);
    const root = document.fullscreenElement || document.documentElement;
    resolve({
      window: [innerWidth, innerHeight],
      coarse: matchMedia('(pointer: coarse)').matches,
      view: box(document.getElementById('view')),
      regions: regions.map(box),
      controls: [...document.querySelectorAll(all)].filter(shown)
        .filter((e) => !document.fullscreenElement || e.id !== 'track').map(box),
      overflows: [root, ...regions]
        .filter((e) => e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1)
        .map((e) => (e.id || e.tagName) + ' ' + e.scrollWidth + 'x' + e.scrollHeight + ' in ' + e.clientWidth + 'x' +
                    e.clientHeight),
    });
  })));
}

// The picture's rectangle in a w x h canvas, as the program places it.
function placed(w, h) {
  return h * 4 / 3 > w ? { w, h: w * 3 / 4 } : { w: h * 4 / 3, h };
}

// The controls every bar shows (and the timeline under the picture), and those a small window's shows after
// More.
const ALWAYS = ['pause', 'mute', 'show-keys', 'show-help', 'fullscreen', ...(TIMETABLE ? ['track'] : [])];
const ALL = [...ALWAYS, 'volume', ...(TIMETABLE ? ['part'] : []), 'screenshot', 'record', 'link', 'about'];
const KEYS = ['Space', 'Enter', 'Y', 'N', 'Esc', 'Alt+Esc'];

// What is wrong with the layout `m` of a `width` x `height` window, or ''.
// `shown`: the controls that must show.
function faults(m, { width, height, fills: spans }, touch, shown = ALWAYS) {
  const wrong = [];
  // Where the other controls take the whole of a tiny window, the timeline goes with the picture.
  const pictureShown = Math.min(m.view.right - m.view.left, m.view.bottom - m.view.top) >= 44;
  const missing = shown.filter((what) => !m.controls.some((c) => c.what === what))
    .filter((what) => what !== 'track' || pictureShown);
  if (missing.length) wrong.push(missing.join(', ') + ' not shown');
  if (m.window.join() !== [width, height].join()) wrong.push('the window is ' + m.window.join('x'));
  if (m.coarse !== touch) wrong.push('(pointer: coarse) is ' + m.coarse);
  for (const o of m.overflows) wrong.push(o + ' overflows');
  const { view } = m;
  for (const c of m.controls) {
    const where = c.what.slice(0, 20) + ' at ' + [c.left, c.top, c.right, c.bottom].map(Math.round).join();
    const inside = c.left >= -0.5 && c.top >= -0.5 && c.right <= width + 0.5 && c.bottom <= height + 0.5;
    if (!inside) wrong.push(where + ' is cut off');
    const clear = c.right <= view.left + 0.5 || c.left >= view.right - 0.5 || c.bottom <= view.top + 0.5 ||
                  c.top >= view.bottom - 0.5;
    if (!clear) wrong.push(where + ' lies on the picture');
    const small = c.right - c.left < 44 - 0.01 || c.bottom - c.top < 44 - 0.01;
    if (touch && small && !['status', 'hint-text', 'progress'].includes(c.what)) wrong.push(where + ' is under 44x44');
  }
  // The room beside the keys and the bar, wherever they stand.
  let roomW = width, roomH = height;
  for (const r of m.regions) {
    if (r.top >= view.bottom - 0.5 || r.bottom <= view.top + 0.5) roomH -= r.bottom - r.top;
    else roomW -= r.right - r.left;
  }
  const picture = placed(view.right - view.left, view.bottom - view.top);
  const best = placed(Math.max(0, roomW), Math.max(0, roomH));
  const size = picture.w.toFixed(0) + 'x' + picture.h.toFixed(0);
  if (picture.w < best.w - 1) wrong.push('the picture ' + size + ' where ' + best.w.toFixed(0) + ' wide fits');
  // Nor may the keys and the bar take the room they do not need: in a window
  // of 320 px both ways or more, the picture keeps 60% of the window's own.
  const whole = placed(width, height);
  if (width >= 320 && height >= 320 && picture.w < 0.6 * whole.w) wrong.push('the picture ' + size + ' in the window');
  if (spans === 'width' && picture.w < width - 0.5) wrong.push('the picture ' + size + ' spans not the width');
  const timeline = m.regions.find((r) => r.what === 'timeline');
  const under = timeline ? timeline.bottom - timeline.top : 0;
  if (spans === 'height' && picture.h < height - under - 0.5) {
    wrong.push('the picture ' + size + ' spans not the height beside the timeline');
  }
  return wrong.join('; ');
}

describe('the layout shows every control and the picture as large as fits, in every window', () => {
  let server;
  before(async () => {
    server = await serveSite(site);
  });
  after(async () => {
    await server.close();
  });

  // Full screen needs a click of the viewer's, not a script's.
  test('in full screen: the picture and the keys fill the screen, the pointer hides after 2 s without a move',
       async (t) => {
         const browser = await launchBrowser();
         t.after(() => browser.close());
         const { page, inspect, errors, resize } = await openPage(browser, server.url + '?seed=1',
                                                                  { width: 1280, height: 720 });
         await waitFor('the program', () => inspect(() => !document.getElementById('fullscreen').disabled), 15000);
         await inspect(reach, await inspect(pageState), { hint: false, keys: true, more: false });
         const pointer = () => inspect(() => getComputedStyle(document.getElementById('screen')).cursor);
         const timeline = () => inspect(() => getComputedStyle(document.getElementById('timeline')).visibility);
         const wrong = [];
         const sizes = [{ width: 1280, height: 720 }, { width: 844, height: 390 }, { width: 600, height: 800 }];
         for (const size of sizes) {
           await resize(size.width, size.height);
           await page.click('#fullscreen');
           await waitFor('full screen', () => inspect(() => document.fullscreenElement?.id === 'player'), 5000);
           // The screen's size, which Firefox gives the window in full screen.
           const m = await inspect(measure);
           const seen = faults(m, { width: m.window[0], height: m.window[1], fills: null }, false, KEYS);
           if (seen) wrong.push(size.width + 'x' + size.height + ' in full screen: ' + seen);
           if (size === sizes[0]) {
             await page.mouse.move(size.width / 2, size.height / 3);
             assert.notEqual(await pointer(), 'none', 'the pointer after a move');
             if (TIMETABLE) assert.equal(await timeline(), 'visible', 'the timeline after a move');
             await waitFor('the pointer hidden', async () => await pointer() === 'none', 5000);
             if (TIMETABLE) await waitFor('the timeline hidden', async () => await timeline() === 'hidden', 5000);
             await page.mouse.move(size.width / 2 + 10, size.height / 3);
             assert.notEqual(await pointer(), 'none', 'the pointer after the next move');
             // Shown, the timeline lies over the picture's foot, across the screen.
             const track = await inspect(() => document.getElementById('track').getBoundingClientRect().toJSON());
             if (TIMETABLE) {
               assert.equal(await timeline(), 'visible', 'the timeline after the next move');
               assert.ok(track.bottom <= m.window[1] && track.bottom > m.window[1] - 50 &&
                         track.width > m.window[0] / 2, JSON.stringify(track));
             }
           }
           await inspect(() => document.exitFullscreen());
           await waitFor('the page again', () => inspect(() => document.fullscreenElement === null), 5000);
         }
         assert.equal(wrong.join('\n'), '');
         assert.deepEqual(errors, []);
       });

  for (const { name, touch, device } of POINTERS) {
    test('with ' + name + ', ' + SIZES.length + ' windows in ' + STATES.length + ' states', async (t) => {
      const browser = await launchBrowser({ touch });
      t.after(() => browser.close());
      const { width, height } = SIZES[0];
      const { inspect, errors, resize } = await openPage(browser, server.url + '?seed=1', { width, height, device });
      await waitFor('the program', () => inspect(() => !document.getElementById('pause').disabled), 15000);
      assert.deepEqual(await inspect(pageState), { hint: true, keys: touch, more: false }, 'as the page starts');
      const wrong = [];
      for (const { name: stateName, ...wanted } of STATES) {
        await inspect(reach, await inspect(pageState), wanted);
        assert.deepEqual(await inspect(pageState), wanted, stateName);
        for (const size of SIZES) {
          await resize(size.width, size.height, device);
          // More shows every control, in the keys' place in a tiny window.
          const shown = wanted.more ? ALL : wanted.keys ? [...ALWAYS, ...KEYS] : ALWAYS;
          const seen = faults(await inspect(measure),
                              { ...size, fills: wanted.more ? null : fills(size, wanted) }, touch,
                              shown);
          if (seen) wrong.push(size.width + 'x' + size.height + ', ' + stateName + ': ' + seen);
        }
      }
      if (touch) {
        await inspect(() => document.getElementById('show-help').click());
        const close = await inspect(() => document.getElementById('help-close').getBoundingClientRect().toJSON());
        if (close.width < 44 || close.height < 44) wrong.push('the help\'s close: ' + close.width + 'x' + close.height);
      }
      assert.equal(wrong.join('\n'), '');
      assert.deepEqual(errors, []);
    });
  }
});
