// After one visit the page plays with no server at all (its service worker
// holds the site), and the site's files are named by their content, the
// pages and the worker excepted.
'use strict';

const assert = require('node:assert/strict');
const test = require('node:test');

const { launchBrowser, openPage } = require('./support/browser.js');
const { waitForScreen } = require('./support/canvas.js');
const { cursorPhases, nativeScreens } = require('./support/native.js');
const { waitFor } = require('./support/poll.js');
const { serveSite, unversioned } = require('./support/server.js');
const { site } = require('./support/settings.js');

test('a second visit plays the greeting with the server gone', async (t) => {
  const greeting = nativeScreens('9:enter', cursorPhases(1));
  const server = await serveSite(site);
  const browser = await launchBrowser();
  t.after(async () => {
    await browser.close();
    await server.close();
  });
  const url = server.url + '?scale=square&seed=1';
  const first = await openPage(browser, url);
  await waitForScreen(first.inspect, 'the greeting on the first visit', greeting, 15000);
  const cached = () => first.inspect(() => navigator.serviceWorker.ready.then((r) => r.active?.state === 'activated'));
  await waitFor('the service worker caching the site', cached, 15000);

  // Every file asked for (by the page and by the worker caching the site)
  // but the pages and the worker changes its name with its content.
  const asked = [...new Set(server.requests)];
  const fixed = asked.filter((name) => unversioned(name) === name && !name.endsWith('.html'));
  assert.deepEqual(fixed, ['sw.js']);
  assert.ok(asked.includes('index.html'), asked.join(' '));
  assert.ok(asked.some((name) => unversioned(name) === 'velmarik.wasm'), asked.join(' '));

  await server.close();
  const again = await openPage(browser, url);
  await waitForScreen(again.inspect, 'the greeting with no server', greeting, 15000);
  assert.deepEqual([...first.errors, ...again.errors], []);
});
