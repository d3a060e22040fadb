// A text screen read back as text: each 9x16 cell's lit pixels are its
// glyph, and the glyphs get their characters from a native text screen
// that shows the same characters in the same cells.
'use strict';

const COLUMNS = 80;
const ROWS = 25;
const CELL_WIDTH = 9;
const CELL_HEIGHT = 16;
// The underline cursor: scan lines 13 and 14 across the cell.
const CURSOR = '0'.repeat(13 * CELL_WIDTH) + '1'.repeat(2 * CELL_WIDTH) + '0'.repeat((CELL_HEIGHT - 15) * CELL_WIDTH);

// The lit pixels of cell (row, col) of a 720x400 screen, as a string of
// 0 and 1.
function glyph(screen, row, col) {
  let bits = '';
  for (let y = 0; y < CELL_HEIGHT; y++) {
    for (let x = 0; x < CELL_WIDTH; x++) {
      const at = ((row * CELL_HEIGHT + y) * screen.width + col * CELL_WIDTH + x) * 3;
      bits += screen.rgb[at] || screen.rgb[at + 1] || screen.rgb[at + 2] ? '1' : '0';
    }
  }
  return bits;
}

// Reads `screen` as text. `reference` holds the native lines; the cells of
// row `row` from column `freeFrom(row)` on (0-based) may hold other
// characters, and are read with the glyphs learnt from the rest. The cursor
// may stand in one blank cell. Throws where the screen and the reference
// disagree.
function readTextScreen(screen, reference, freeFrom) {
  const lines = reference.map((line) => line.padEnd(COLUMNS));
  while (lines.length < ROWS) lines.push(' '.repeat(COLUMNS));
  const blank = '0'.repeat(CELL_WIDTH * CELL_HEIGHT);
  const glyphs = new Map([[blank, ' ']]);
  const shapes = new Map([[' ', blank]]);
  let cursor = null;
  for (let row = 0; row < ROWS; row++) {
    for (let col = 0; col < Math.min(freeFrom(row), COLUMNS); col++) {
      const c = lines[row][col];
      const shape = glyph(screen, row, col);
      if (shape === CURSOR && c === ' ' && !cursor) {
        cursor = [row, col];
        continue;
      }
      const where = 'row ' + (row + 1) + ', column ' + (col + 1) + ": natively '" + c + "', here ";
      if (glyphs.has(shape) && glyphs.get(shape) !== c) {
        throw new Error(where + "the glyph of '" + glyphs.get(shape) + "'");
      }
      if (shapes.has(c) && shapes.get(c) !== shape) throw new Error(where + "a glyph unlike its other '" + c + "'");
      glyphs.set(shape, c);
      shapes.set(c, shape);
    }
  }
  const text = [];
  for (let row = 0; row < ROWS; row++) {
    let line = '';
    for (let col = 0; col < COLUMNS; col++) {
      if (cursor && cursor[0] === row && cursor[1] === col) {
        line += ' ';
        continue;
      }
      const shape = glyph(screen, row, col);
      if (!glyphs.has(shape)) {
        throw new Error('row ' + (row + 1) + ', column ' + (col + 1) + ' shows a glyph found nowhere else');
      }
      line += glyphs.get(shape);
    }
    text.push(line.trimEnd());
  }
  return text;
}

module.exports = { readTextScreen };
