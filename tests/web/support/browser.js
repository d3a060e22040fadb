// The page's browsers: headless Chromium, or with VELMARIK_BROWSER=firefox
// Firefox ESR, both through puppeteer-core (Firefox over WebDriver BiDi);
// VELMARIK_BROWSER=webkit is WebKitGTK's (webkit.js). The page's state is
// read without a user gesture: puppeteer's own evaluate counts as one,
// which would let the page start its sound before any key was pressed.
'use strict';

const puppeteer = require('puppeteer-core');

const { pulseAudio } = require('./display.js');
const { decodePng } = require('./image.js');
const { serveSite } = require('./server.js');

const fs = require('node:fs');
const path = require('node:path');

const ENGINE = process.env.VELMARIK_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(ENGINE)) {
  throw new Error('VELMARIK_BROWSER=' + ENGINE + ': chromium, firefox or webkit');
}

// `variable` when set, else the first of `names` on the PATH.
function program(variable, names, debian) {
  if (process.env[variable]) return process.env[variable];
  for (const name of names) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const file = path.join(dir || '.', name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        continue;
      }
    }
  }
  throw new Error('no ' + names.join(' or ') + ' on the PATH (Debian: apt-get install ' + debian + '), and ' +
                  variable + ' is not set');
}

// With `touch`, Firefox takes its main pointer for a finger, as a phone's
// does ((pointer: coarse)); Chromium plays one page by page (openPage's
// `device`), WebKitGTK not at all.
async function launchBrowser({ touch = false } = {}) {
  if (ENGINE === 'webkit') return require('./webkit.js').launchWebKit();
  if (ENGINE === 'firefox') {
    const finger = touch ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 } : {};
    // Without a sound server Firefox never runs an AudioContext.
    const sound = await pulseAudio();
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: program('FIREFOX', ['firefox-esr', 'firefox'], 'firefox-esr'),
      headless: true,
      env: { ...process.env, XDG_RUNTIME_DIR: sound.runtimeDir },
      // No calls home.
      extraPrefsFirefox: { 'app.update.enabled': false, 'browser.safebrowsing.malware.enabled': false,
                           'browser.safebrowsing.phishing.enabled': false, 'network.captive-portal-service.enabled': false,
                           'toolkit.telemetry.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
                           ...finger },
    });
  }
  // No calls home: on a closed network they only fail, many at a time.
  // WebGL is SwiftShader's, taken without a warning.
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', '--enable-unsafe-swiftshader'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: program('CHROMIUM', ['chromium'], 'chromium'), headless: true, args });
}

// The key names of puppeteer's Firefox driver for the codes Chromium takes.
const FIREFOX_KEYS = { Space: ' ', KeyN: 'n', KeyX: 'x', KeyY: 'y' };

// `fn(...args)` in the page without a user gesture, its (JSON) result.
function evaluator(page) {
  const expression = (fn, args) => '(' + fn + ')(...' + JSON.stringify(args) + ')';
  if (ENGINE === 'firefox') {
    return async (fn, ...args) => {
      const realm = page.mainFrame().browsingContext.defaultRealm;
      const result = await realm.evaluate('Promise.resolve(' + expression(fn, args) + ').then((v) => JSON.stringify(v))',
                                          true, { userActivation: false });
      if (result.type === 'exception') throw new Error('in the page: ' + result.exceptionDetails.text);
      return result.result.value === undefined ? undefined : JSON.parse(result.result.value);
    };
  }
  let session = null;
  return async (fn, ...args) => {
    session = session || await page.createCDPSession();
    const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
      expression: expression(fn, args),
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails) {
      throw new Error('in the page: ' + (exceptionDetails.exception?.description || exceptionDetails.text));
    }
    return result.value;
  };
}

// Opens `url` in a new page of `target` (a browser or a browser context),
// `width` x `height` CSS pixels, one device pixel each unless `device`
// (puppeteer's Viewport: deviceScaleFactor, isMobile, hasTouch; Chromium
// only) says otherwise; `onNewDocument`, when given, runs in the page before
// its own scripts. Returns { page, press(code), errors, warnings,
// inspect(fn, ...args), screenshot(), resize(width, height, device) }:
// `press` presses the key of KeyboardEvent.code `code`; `errors` collects
// the console's error messages and uncaught exceptions as they come,
// `warnings` its warnings; `inspect` runs `fn(...args)` in the page and
// resolves to its (JSON) result; `screenshot` resolves to the viewport as
// displayed, { width, height, rgb }; `resize` gives the viewport a new size
// (and `device`, as above) without a reload (puppeteer would reload a page
// whose touch emulation changed).
async function openPage(target, url, { width = 1500, height = 900, device = {}, onNewDocument } = {}) {
  if (ENGINE === 'webkit') return target.openPage(url, { width, height, onNewDocument });
  const page = await target.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, ...device });
  if (onNewDocument) await page.evaluateOnNewDocument(onNewDocument);
  const errors = [];
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('console: ' + message.text() + ' at ' + message.location().url);
    if (message.type() === 'warn' || message.type() === 'warning') warnings.push(message.text());
  });
  page.on('pageerror', (error) => errors.push('page: ' + error.message));
  const inspect = evaluator(page);
  const screenshot = async () => {
    if (ENGINE === 'firefox') return decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    const session = await page.createCDPSession();
    const { data } = await session.send('Page.captureScreenshot', { format: 'png' });
    return decodePng(Buffer.from(data, 'base64'));
  };
  const press = (code) => page.keyboard.press(ENGINE === 'firefox' ? FIREFOX_KEYS[code] || code : code);
  const resize = (w, h, emulated = device) =>
    page.setViewport({ width: w, height: h, deviceScaleFactor: 1, ...emulated });
  await page.goto(url);
  return { page, press, errors, warnings, inspect, screenshot, resize };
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

module.exports = { ENGINE, launchBrowser, openPage, openSite, textOf };
