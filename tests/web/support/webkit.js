// WebKitGTK's MiniBrowser through its WebDriver (Debian: webkit2gtk-driver)
// and selenium-webdriver, under an X server of our own, with the face of
// browser.js's puppeteer pages. The driver has no console log, and
// MiniBrowser under automation writes none to its output: the page's
// console.error, console.warn and uncaught errors are recorded in the page
// from the moment get() returns (its load event), so what is logged before
// is not seen.
'use strict';

const { spawn } = require('node:child_process');
const net = require('node:net');

const { Builder, By, Key, Origin } = require('selenium-webdriver');

const { xServer } = require('./display.js');
const { decodePng } = require('./image.js');
const { waitFor } = require('./poll.js');

const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const KEYS = { Space: Key.SPACE, Enter: Key.ENTER, Escape: Key.ESCAPE, KeyN: 'n', KeyX: 'x', KeyY: 'y' };

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Runs in the page: keeps its console's errors and warnings and its
// uncaught errors for takeMessages.
function recordMessages() {
  const kept = window.velmarikTestMessages = { errors: [], warnings: [] };
  const text = (args) => args.map(String).join(' ');
  const error = console.error, warn = console.warn;
  console.error = (...args) => { kept.errors.push('console: ' + text(args)); error.apply(console, args); };
  console.warn = (...args) => { kept.warnings.push(text(args)); warn.apply(console, args); };
  window.addEventListener('error', (e) => kept.errors.push('page: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => kept.errors.push('page: ' + e.reason));
}

function takeMessages() {
  const kept = window.velmarikTestMessages;
  return kept ? { errors: kept.errors.splice(0), warnings: kept.warnings.splice(0) } : { errors: [], warnings: [] };
}

async function launchWebKit() {
  const { display } = await xServer();
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', ['--port=' + port],
                              { env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'pipe'] });
  driverProcess.stdout.resume();
  driverProcess.stderr.resume();
  const ended = new Promise((resolve) => driverProcess.once('exit', resolve));
  const stop = async () => {
    driverProcess.kill();
    await ended;
  };
  let driver;
  try {
    await waitFor('WebKitWebDriver listening', () => new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.once('error', () => resolve(false));
    }), 10000);
    driver = await new Builder().usingServer('http://127.0.0.1:' + port).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: MINIBROWSER,
                                    args: ['--automation'] },
    }).build();
  } catch (error) {
    await stop();
    throw error;
  }

  async function openPage(url, { width, height, onNewDocument }) {
    if (onNewDocument) throw new Error('WebDriver runs no script before the page\'s own');
    const errors = [];
    const warnings = [];
    // The window's inner size is the viewport's: the window is larger by its
    // frame, measured at a size no window refuses.
    await driver.manage().window().setRect({ width: 1000, height: 800 });
    const inner = await driver.executeScript('return [window.innerWidth, window.innerHeight]');
    const frame = [1000 - inner[0], 800 - inner[1]];
    const resize = (w, h) => driver.manage().window().setRect({ width: w + frame[0], height: h + frame[1] });
    await resize(width, height);
    const run = async (fn, args) => {
      const json = await driver.executeScript('return Promise.resolve((' + fn + ')(...' + JSON.stringify(args) +
                                              ')).then((v) => JSON.stringify(v))');
      return json === undefined ? undefined : JSON.parse(json);
    };
    // Each look into the page first collects what it logged meanwhile.
    const inspect = async (fn, ...args) => {
      const logged = await run(takeMessages, []);
      errors.push(...logged.errors);
      warnings.push(...logged.warnings);
      return run(fn, args);
    };
    const screenshot = async () => decodePng(Buffer.from(await driver.takeScreenshot(), 'base64'));
    const press = async (code) => {
      const key = KEYS[code];
      if (!key) throw new Error('no WebDriver key for ' + code);
      await driver.actions().keyDown(key).keyUp(key).perform();
    };
    await driver.get(url);
    await run(recordMessages, []);
    // A click and a move of the viewer's, as puppeteer's page gives them.
    const page = {
      click: async (selector) => (await driver.findElement(By.css(selector))).click(),
      mouse: { move: (x, y) => driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
        .perform() },
      close: async () => {},
    };
    return { page, press, errors, warnings, inspect, screenshot, resize };
  }

  return {
    openPage,
    close: async () => {
      await driver.quit().catch(() => {});
      await stop();
    },
  };
}

module.exports = { launchWebKit };
