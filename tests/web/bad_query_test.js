// A query the program refuses shows its usage error in the page, as the
// native program writes it for the same option, and --help its text;
// options the page has no use for are refused by the page itself.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');

const { launchBrowser, openPage, textOf } = require('./support/browser.js');
const { runNative } = require('./support/native.js');
const { waitFor } = require('./support/poll.js');
const { serveSite } = require('./support/server.js');
const { site } = require('./support/settings.js');

// `native`: the same option natively, its exit status and the stream the
// page must show.
const CASES = [
  { query: 'fps=abc', native: ['--fps=abc', 2, 'stderr'] },
  { query: 'scale=wide', native: ['--scale=wide', 2, 'stderr'] },
  { query: 'clock=virtual', native: ['--clock=virtual', 2, 'stderr'] },
  { query: 'keys=5:zz', native: ['--keys=5:zz', 2, 'stderr'] },
  { query: 'bogus', native: ['--bogus', 2, 'stderr'] },
  { query: 'help', native: ['--help', 0, 'stdout'] },
  // Natively a run without a window; the page always shows the demo.
  { query: 'headless', page: 'velmarik: headless is not available in the page: the page always shows the demo' },
];

describe('queries answered in the page instead of the demo', () => {
  let server, browser;
  before(async () => {
    server = await serveSite(site);
    browser = await launchBrowser();
  });
  after(async () => {
    await browser.close();
    await server.close();
  });

  for (const { query, native, page: refusal } of CASES) {
    test('?' + query, async (t) => {
      let expected = refusal;
      if (native) {
        const [option, status, stream] = native;
        const run = runNative([option]);
        assert.equal(run.status, status, run.stderr);
        expected = run[stream].trimEnd();
      }
      const { page, errors, inspect } = await openPage(browser, server.url + '?' + query);
      t.after(() => page.close());
      const shown = () => inspect(() => !document.getElementById('message').hidden);
      await waitFor('the message over the canvas', shown, 10000);
      assert.equal(await textOf(inspect, 'message'), expected);
      assert.equal(await textOf(inspect, 'status'), expected.split('\n')[0]);
      assert.deepEqual(errors, []);
    });
  }
});
