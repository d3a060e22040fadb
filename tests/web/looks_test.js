// The page's looks as the viewer sees them. Drawn by WebGL2 (forced:
// headless Chromium has only SwiftShader) they match the program's own
// drawing of the same look, read in the same page: to the byte for sharp
// and square, within rounding for crt. The 2D canvas shows exactly the
// program's drawing; it is chosen where WebGL2 is software, refused or
// lost. The crt look shows its beam lines on a tall canvas.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');

const { ENGINE, openSite, textOf } = require('./support/browser.js');
const { waitFor } = require('./support/poll.js');
const { site } = require('./support/settings.js');

// A canvas of 2000x1500 device pixels: a crt picture of 1500 rows, more
// than three a beam line.
const VIEW = { width: 1000, height: 850, device: { deviceScaleFactor: 2 } };
// The greeting holds for four seconds; past the setup screen, the first
// card is a graphics screen.
const TEXT = { query: '', size: 720 };
const GRAPHICS = { query: '&keys=' + encodeURIComponent('4.5:enter 4.6:n'), size: 320 };

const forceWebGL = () => { window.velmarikForceWebGL = true; };
const refuseWebGL = () => {
  window.velmarikForceWebGL = true;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, options) {
    return kind === 'webgl2' ? null : getContext.call(this, kind, options);
  };
};

// Runs in the page, the machine held: the canvas as shown against the
// program's own drawing of the look in its place (black around it), and
// the light of each of the picture's rows.
function compareWithProgram() {
  const canvas = document.getElementById('screen');
  const w = canvas.width, h = canvas.height;
  const scratch = document.createElement('canvas');
  scratch.width = w;
  scratch.height = h;
  const g = scratch.getContext('2d');
  g.drawImage(canvas, 0, 0);
  const shown = g.getImageData(0, 0, w, h).data;
  const p = _web_place_picture(w, h, 1) >> 2, f = VM.placed;
  const [x, y, pw, ph] = [HEAP32[p + f.x], HEAP32[p + f.y], HEAP32[p + f.w], HEAP32[p + f.h]];
  const drawn = HEAPU8.subarray(HEAPU32[p + f.pixels], HEAPU32[p + f.pixels] + pw * ph * 4);
  let worst = 0, differing = 0;
  const rowLight = new Array(ph).fill(0);
  for (let Y = 0; Y < h; Y++) {
    for (let X = 0; X < w; X++) {
      const inside = X >= x && X < x + pw && Y >= y && Y < y + ph;
      const at = (Y * w + X) * 4, from = ((Y - y) * pw + X - x) * 4;
      let d = 0;
      for (let c = 0; c < 3; c++) {
        d = Math.max(d, Math.abs(shown[at + c] - (inside ? drawn[from + c] : 0)));
        if (inside) rowLight[Y - y] += shown[at + c];
      }
      worst = Math.max(worst, d);
      differing += d !== 0;
    }
  }
  return { drawing: Module.velmarikDrawing, canvas: [w, h], picture: [x, y, pw, ph], worst, differing, rowLight };
}

// The page at `query` with `onNewDocument`, held once it shows the screen
// of `screen.size` pixels across with light on it: compareWithProgram's answer.
async function heldPicture(t, query, screen, onNewDocument) {
  const { errors, inspect, close } = await openSite(site, '?seed=1' + query + screen.query, { ...VIEW, onNewDocument });
  t.after(close);
  const lit = (size) => {
    const own = window.Module && Module.velmarikScreen;
    if (!own || own.width !== size) return false;
    const data = own.getContext('2d').getImageData(0, 0, own.width, own.height).data;
    let count = 0;
    for (let i = 0; i < data.length; i += 4) count += data[i] + data[i + 1] + data[i + 2] > 0;
    return count * 4 > data.length / 100;
  };
  await waitFor('the screen ' + screen.size + ' pixels across', () => inspect(lit, screen.size), 20000);
  const compared = await heldAndCompared(inspect);
  assert.deepEqual(errors, []);
  return compared;
}

// Holds the machine; once the canvas shows its last screen, compareWithProgram's answer.
async function heldAndCompared(inspect) {
  await inspect(() => Module.velmarikPause(true));
  await waitFor('the machine held', async () => (await textOf(inspect, 'pause')) === 'Go on', 5000);
  // The frame after the hold has drawn the last screen shown.
  await inspect(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return inspect(compareWithProgram);
}

// How the crt look's 400 beam lines show on a graphics screen, where each
// row of the screen is two lines: the light of the rows through the two
// lines' centres against that of the row between them, over the screen's
// rows with light; 1 where no lines show.
function beamContrast(rowLight) {
  const row = (line) => rowLight[Math.floor(line * rowLight.length / 400)];
  let centres = 0, between = 0;
  for (let j = 0; j < 200; j++) {
    const a = row(2 * j + 0.5), b = row(2 * j + 1.5), gap = row(2 * j + 1);
    if (a + b === 0) continue;
    centres += (a + b) / 2;
    between += gap;
  }
  return centres / between;
}

describe('the page draws each look as the program does', { skip: ENGINE !== 'chromium' && 'Chromium only' }, () => {
  const CASES = [
    { look: 'crt', screen: GRAPHICS, tolerance: 2 },
    { look: 'crt', screen: TEXT, tolerance: 2 },
    { look: 'sharp', screen: GRAPHICS, tolerance: 0 },
    { look: 'square', screen: TEXT, tolerance: 0 },
  ];
  for (const { look, screen, tolerance } of CASES) {
    const what = look + ', ' + (screen === TEXT ? 'text' : 'graphics');
    test('WebGL2 (forced), ' + what + ': within ' + tolerance + ' of the program\'s drawing', async (t) => {
      const got = await heldPicture(t, '&scale=' + look, screen, forceWebGL);
      assert.equal(got.drawing, 'webgl2');
      assert.ok(got.worst <= tolerance, what + ' at ' + got.canvas.join('x') + ': ' + got.differing +
                ' pixels differ, by up to ' + got.worst);
      if (look === 'crt' && screen === GRAPHICS) assert.ok(beamContrast(got.rowLight) > 1.1, 'no beam lines show');
    });
  }

  test('on software WebGL, the 2D canvas: the crt look exactly, its beam lines showing', async (t) => {
    const got = await heldPicture(t, '&scale=crt', GRAPHICS);
    assert.equal(got.drawing, '2d', 'SwiftShader is software');
    assert.ok(got.picture[3] >= 1200, 'the picture is ' + got.picture[3] + ' rows tall');
    assert.equal(got.differing, 0, 'up to ' + got.worst + ' apart');
    const contrast = beamContrast(got.rowLight);
    assert.ok(contrast > 1.1, 'the beam lines show ' + contrast + ' times lighter than between them');
    // The sharp look has none.
    const sharp = beamContrast((await heldPicture(t, '&scale=sharp', GRAPHICS)).rowLight);
    assert.ok(Math.abs(sharp - 1) < 0.02, 'the sharp look shows lines: ' + sharp);
  });

  // WebGL's renderer as the browser names it (RENDERER, or where that is
  // "WebKit WebGL" the debug extension's), and the drawing the page takes.
  const RENDERERS = [
    { renderer: 'ANGLE (NVIDIA, NVIDIA GeForce GTX 1650 Direct3D11 vs_5_0 ps_5_0, D3D11)', drawing: 'webgl2' },
    { renderer: 'Mesa Intel(R) UHD Graphics 620 (KBL GT2)', drawing: 'webgl2' },
    { renderer: 'llvmpipe (LLVM 15.0.6, 256 bits)', drawing: '2d' },
    { renderer: 'ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)', drawing: '2d' },
    // WebKit's name for any renderer: a GPU only on Apple's systems.
    { renderer: 'Apple GPU', drawing: '2d' },
    { renderer: 'Apple GPU', agent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15', drawing: 'webgl2' },
  ];
  for (const { renderer, agent, drawing } of RENDERERS) {
    test('renderer ' + renderer + (agent ? ' on a Mac' : '') + ': ' + drawing, async (t) => {
      const name = (given, userAgent) => {
        if (userAgent) Object.defineProperty(navigator, 'userAgent', { get: () => userAgent });
        const getParameter = WebGL2RenderingContext.prototype.getParameter;
        WebGL2RenderingContext.prototype.getParameter = function (what) {
          return what === this.RENDERER || what === 0x9246 ? given : getParameter.call(this, what);
        };
      };
      const onNewDocument = '(' + name + ')(' + JSON.stringify(renderer) + ', ' + JSON.stringify(agent) + ')';
      const { errors, inspect, close } = await openSite(site, '?seed=1', { ...VIEW, onNewDocument });
      t.after(close);
      const chosen = await waitFor('the program', () => inspect(() => window.Module?.velmarikDrawing), 20000);
      assert.equal(chosen, drawing);
      assert.deepEqual(errors, []);
    });
  }

  test('WebGL2 refused: the 2D canvas', async (t) => {
    const got = await heldPicture(t, '&scale=crt', TEXT, refuseWebGL);
    assert.equal(got.drawing, '2d');
    assert.equal(got.differing, 0, 'up to ' + got.worst + ' apart');
  });

  test('WebGL2 lost: the 2D canvas from then on', async (t) => {
    const { errors, warnings, inspect, close } = await openSite(site, '?seed=1&scale=sharp', { ...VIEW,
      onNewDocument: forceWebGL });
    t.after(close);
    await waitFor('the greeting', () => inspect(() => window.Module?.velmarikScreen?.width === 720), 20000);
    assert.equal(await inspect(() => Module.velmarikDrawing), 'webgl2');
    await inspect(() => document.getElementById('screen').getContext('webgl2').getExtension('WEBGL_lose_context')
      .loseContext());
    await waitFor('the 2D canvas', () => inspect(() => Module.velmarikDrawing === '2d'), 5000);
    const got = await heldAndCompared(inspect);
    assert.equal(got.differing, 0, 'up to ' + got.worst + ' apart');
    assert.ok(warnings.includes('WebGL was lost; the page draws without the GPU'), warnings.join('\n'));
    assert.deepEqual(errors, []);
  });
});
