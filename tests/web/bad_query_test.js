// A query the program refuses shows its one line in the query's terms and
// the page's own help, never the command line's usage; options the page has
// no use for are refused by the page itself; ?help (or ?h, as -h) shows the
// options the page takes, in the query's form.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');

const fs = require('node:fs');
const path = require('node:path');

const { ENGINE, launchBrowser, openPage, textOf } = require('./support/browser.js');
const { runNative } = require('./support/native.js');
const { waitFor } = require('./support/poll.js');
const { serveSite } = require('./support/server.js');
const { native, site } = require('./support/settings.js');

// What the page must know of the options, as the native build wrote it
// from their table: those it refuses and why, those its help leaves out.
const PAGE_OPTIONS = JSON.parse(fs.readFileSync(path.join(path.dirname(native), 'generated', 'page_options.json')));

// `line`: what the program says of the query, above the page's help;
// `page`: what the page says instead of running it.
const CASES = [
  { query: 'fps=abc', line: "velmarik: bad value for fps: 'abc' (0 to 100000)" },
  { query: 'scale=bogus', line: "velmarik: bad value for scale: 'bogus' (sharp, nearest, square or crt)" },
  { query: 'seed=--1', line: "velmarik: bad value for seed: '--1' (0 to 4294967295)" },
  { query: 'clock=virtual', line: 'velmarik: clock virtual needs headless' },
  { query: 'keys=5:zz', line: "velmarik: unknown key in key script item '5:zz' (a character, or space enter esc tab " +
                              'backspace up down left right f1..f12 alt+esc alt+a..alt+z)' },
  { query: 'keys', line: 'velmarik: keys needs a value' },
  { query: 'fullscreen=1', line: 'velmarik: fullscreen takes no value' },
  { query: 'seed=1&seed=2', line: 'velmarik: seed given twice' },
  { query: 'bogus', line: "velmarik: unknown option 'bogus'" },
  // The show's moment, as the address names --from.
  { query: 't=1:99', line: "velmarik: bad value for t: '1:99' (a show time: 95, 95.5, 1:35 or 1m35s)" },
  { query: 't', line: 'velmarik: t needs a value' },
  // Natively a run without a window; the page always shows the demo.
  { query: 'headless', page: 'velmarik: headless is not available in the page: the page always shows the demo' },
  // Each option the page refuses, with a value or without.
  ...Object.entries(PAGE_OPTIONS.refused).map(([name, reason]) => ({
    query: name + '=x', page: 'velmarik: ' + name + ' is not available in the page: ' + reason })),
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

  // Runs in the page: the message over the canvas once it shows.
  const message = () => (document.getElementById('message').hidden ? null : document.querySelector('#message pre').textContent);

  // The page's help, as ?help shows it.
  let helpShown = null;
  const help = async () => {
    if (helpShown === null) {
      const { page, inspect } = await openPage(browser, server.url + '?help');
      helpShown = await waitFor('the help over the canvas', () => inspect(message), 10000);
      await page.close();
    }
    return helpShown;
  };

  test('?help and ?h list the options the page takes as the query gives them, with the native help texts',
       async (t) => {
         const native = runNative(['--help']);
         assert.equal(native.status, 0, native.stderr);
         const shown = [];
         for (const query of ['help', 'h']) {
           const { page, errors, inspect } = await openPage(browser, server.url + '?' + query);
           t.after(() => page.close());
           shown.push(await waitFor('the help over the canvas', () => inspect(message), 10000));
           assert.deepEqual(errors, []);
         }
         assert.equal(shown[1], shown[0], '?h as ?help');
         const lines = shown[0].split('\n');
         assert.equal(lines[0], 'Usage: index.html?[name=value&...][start=N]');
         // Each native option line against the page's: the same help text
         // after the query's form, or left out when the page refuses it.
         const LEFT_OUT = Object.keys(PAGE_OPTIONS.refused).concat(PAGE_OPTIONS.hidden)
           .filter((name) => !(name in PAGE_OPTIONS.names));
         const COLUMN = 26;
         for (const line of native.stdout.split('\n')) {
           const option = /^  (?:-(\w), )?--([\w-]+)(?: (\S+))?/.exec(line);
           if (!option) continue;
           const [, short, name, argument] = option;
           // Named otherwise in the address (t for from).
           const queryName = PAGE_OPTIONS.names[name] || name;
           const form = '  ' + (short ? short + ', ' : '') + queryName + (argument ? '=' + argument : '');
           const found = lines.find((l) => l.startsWith(form + ' '));
           if (LEFT_OUT.includes(name)) {
             assert.equal(lines.find((l) => l.startsWith('  ' + name)), undefined, name + ' is left out');
           } else {
             assert.ok(found, form + ' is listed: ' + shown[0]);
             assert.equal(found.slice(COLUMN), line.slice(COLUMN), name + "'s help");
           }
         }
       });

  // WebDriver runs no script before the page's own.
  test('a browser whose WebAssembly has no SIMD is told so', { skip: ENGINE === 'webkit' }, async (t) => {
    const { page, errors, inspect } = await openPage(browser, server.url + '?seed=1', {
      // The page validates only its SIMD module.
      onNewDocument: () => { WebAssembly.validate = () => false; },
    });
    t.after(() => page.close());
    assert.equal(await waitFor('the message over the canvas', () => inspect(message), 10000),
                 "This browser's WebAssembly has no SIMD, which Velmarik needs.\n" +
                 'Firefox 89, Chrome or Edge 91, Safari 16.4 (iOS 16.4) and later play it.');
    assert.deepEqual(errors, []);
  });

  for (const { query, line, page: refusal } of CASES) {
    test('?' + query, async (t) => {
      const expected = refusal || line + '\n\n' + await help();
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
