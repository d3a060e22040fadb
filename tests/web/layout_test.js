// The page's layout from 240 CSS px wide to a desktop window, phones upright
// and on their side: every control whole inside the window and clear of the
// picture, the picture 4:3 and as large as the rest leaves room for.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');

const { launchBrowser, openPage } = require('./support/browser.js');
const { waitFor } = require('./support/poll.js');
const { serveSite } = require('./support/server.js');
const { site } = require('./support/settings.js');

const TOUCH = { isMobile: true, hasTouch: true };
// `fills`: the picture spans the window's width, or the height that the
// controls under it leave.
const CASES = [
  { name: '240 px wide', width: 240, height: 600, fills: 'width' },
  { name: 'a phone upright', width: 390, height: 844, device: { deviceScaleFactor: 3, ...TOUCH }, fills: 'width' },
  { name: 'a phone on its side', width: 844, height: 390, device: { deviceScaleFactor: 3, ...TOUCH, isLandscape: true },
    fills: 'height' },
  { name: 'a tablet', width: 768, height: 1024, device: { deviceScaleFactor: 2, ...TOUCH }, fills: 'width' },
  { name: 'a desktop window', width: 1500, height: 900, fills: 'height' },
];

// Runs in the page: the boxes of the picture's view and of every control shown.
function boxes() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { what: e.id || e.textContent.trim(), left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  const controls = [...document.querySelectorAll('#bar button, #bar select, #bar input, #keys button')];
  const view = document.getElementById('view').getBoundingClientRect();
  // What the window leaves the view: its height less what stands under it.
  let room = innerHeight;
  for (const id of ['keys', 'bar']) {
    const r = document.getElementById(id).getBoundingClientRect();
    if (r.height && r.top >= view.bottom - 0.5) room -= r.height;
  }
  return {
    view: box(document.getElementById('view')),
    room,
    controls: controls.filter((e) => e.getClientRects().length).map(box),
    window: [innerWidth, innerHeight],
  };
}

describe('the layout shows every control and the picture as large as fits', () => {
  let server, browser;
  before(async () => {
    server = await serveSite(site);
    browser = await launchBrowser();
  });
  after(async () => {
    await browser.close();
    await server.close();
  });

  for (const { name, width, height, device, fills } of CASES) {
    test(name + ', ' + width + 'x' + height + ', with the keys and the first visit\'s hint', async (t) => {
      const context = await browser.createBrowserContext();
      t.after(() => context.close());
      const { page, inspect, errors } = await openPage(context, server.url + '?seed=1', { width, height, device });
      await waitFor('the program', () => inspect(() => !document.getElementById('pause').disabled), 15000);
      if (await inspect(() => document.getElementById('keys').hidden)) await page.click('#show-keys');
      assert.equal(await inspect(() => document.getElementById('hint').hidden), false, 'the hint shows');

      const { view, room, controls, window } = await inspect(boxes);
      assert.deepEqual(window, [width, height]);
      assert.ok(controls.length >= 15, controls.map((c) => c.what).join());
      for (const c of controls) {
        const where = c.what + ' at ' + [c.left, c.top, c.right, c.bottom].join();
        assert.ok(c.left >= 0 && c.top >= 0 && c.right <= width && c.bottom <= height, where + ' is cut off');
        const clear = c.right <= view.left || c.left >= view.right || c.bottom <= view.top || c.top >= view.bottom;
        assert.ok(clear, where + ' lies on the picture');
      }
      // The 4:3 picture inside the view.
      const w = view.right - view.left, h = view.bottom - view.top;
      const picture = Math.min(w, h * 4 / 3);
      if (fills === 'width') assert.equal(picture, width, 'the picture spans the width: view ' + w + 'x' + h);
      else assert.ok(Math.abs(picture * 3 / 4 - room) < 1, 'the picture spans the height left: view ' + w + 'x' + h);
      assert.deepEqual(errors, []);
    });
  }
});
