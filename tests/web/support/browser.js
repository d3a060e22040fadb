// Headless Chromium through puppeteer-core, and the page's state read
// without a user gesture: puppeteer's own evaluate counts as one, which
// would let the page start its sound before any key was pressed.
'use strict';

const puppeteer = require('puppeteer-core');

const { decodePng } = require('./image.js');
const { serveSite } = require('./server.js');

const fs = require('node:fs');
const path = require('node:path');

// CHROMIUM when set, else the first chromium on the PATH.
function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const file = path.join(dir || '.', 'chromium');
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {
      continue;
    }
  }
  throw new Error('no chromium on the PATH (Debian: apt-get install chromium), and CHROMIUM is not set');
}

function launchBrowser() {
  // No calls home: on a closed network they only fail, many at a time.
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium(), headless: true, args });
}

// Opens `url` in a new page of `target` (a browser or a browser context),
// `width` x `height` CSS pixels, one device pixel each unless `device`
// (puppeteer's Viewport: deviceScaleFactor, isMobile, hasTouch) says
// otherwise; `onNewDocument`,
// when given, runs in the page before its own scripts. Returns { page, errors, warnings, inspect(fn, ...args),
// screenshot() }: `errors` collects the console's error messages and
// uncaught exceptions as they come, `warnings` its warnings; `inspect` runs
// `fn(...args)` in the page and resolves to its (JSON) result;
// `screenshot` resolves to the viewport as displayed, { width, height,
// rgb }.
async function openPage(target, url, { width = 1500, height = 900, device = {}, onNewDocument } = {}) {
  const page = await target.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, ...device });
  if (onNewDocument) await page.evaluateOnNewDocument(onNewDocument);
  const errors = [];
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('console: ' + message.text() + ' at ' + message.location().url);
    if (message.type() === 'warn') warnings.push(message.text());
  });
  page.on('pageerror', (error) => errors.push('page: ' + error.message));
  const session = await page.createCDPSession();
  const inspect = async (fn, ...args) => {
    const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
      expression: '(' + fn + ')(...' + JSON.stringify(args) + ')',
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails) {
      throw new Error('in the page: ' + (exceptionDetails.exception?.description || exceptionDetails.text));
    }
    return result.value;
  };
  const screenshot = async () => {
    const { data } = await session.send('Page.captureScreenshot', { format: 'png' });
    return decodePng(Buffer.from(data, 'base64'));
  };
  await page.goto(url);
  return { page, errors, warnings, inspect, screenshot };
}

// The site folder `folder` served with the files `hidden` missing, in a
// browser of its own, at `query` (openPage's options): openPage's answer and close().
async function openSite(folder, query, { hidden = [], width, height, device, onNewDocument } = {}) {
  const server = await serveSite(folder, hidden);
  const browser = await launchBrowser();
  try {
    const opened = await openPage(browser, server.url + query, { width, height, device, onNewDocument });
    return { ...opened, close: async () => { await browser.close(); await server.close(); } };
  } catch (error) {
    await browser.close();
    await server.close();
    throw error;
  }
}

// The text of the element `id`.
function textOf(inspect, id) {
  return inspect((name) => document.getElementById(name).textContent, id);
}

module.exports = { launchBrowser, openPage, openSite, textOf };
