// What a screen reader is given of the page, read from Chromium's
// accessibility tree (CDP, so Chromium only).
'use strict';

// The accessibility node of the element `selector`: its role, name and
// live-region politeness, and the text it holds, a line for each piece of
// text (a row of the text screen), empty rows left out as the tree leaves
// them out.
async function heard(page, selector) {
  const node = await page.accessibility.snapshot({ root: await page.$(selector), interestingOnly: false });
  if (!node) return null;
  const lines = [];
  const walk = (n) => {
    if (n.role === 'StaticText') lines.push(n.name);
    else (n.children || []).forEach(walk);
  };
  walk(node);
  return { role: node.role, name: node.name, live: node.live, lines };
}

module.exports = { heard };
