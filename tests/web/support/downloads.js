// The files a page downloads, kept in a folder of the test's.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { waitFor } = require('./poll.js');

// Lets `browser` save downloads into a new private folder; resolves to
// { folder, file(name, timeoutMs), remove() }: `file` resolves to the path of
// the download `name` once it is whole.
async function keepDownloads(browser) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmarik-downloads-'));
  const session = await browser.target().createCDPSession();
  const done = new Set();
  session.on('Browser.downloadProgress', (e) => { if (e.state === 'completed') done.add(e.guid); });
  const names = new Map();
  session.on('Browser.downloadWillBegin', (e) => names.set(e.guid, e.suggestedFilename));
  await session.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder,
                                                      eventsEnabled: true });
  return {
    folder,
    // Downloads are saved under their guid ('allowAndName').
    file: (name, timeoutMs) => waitFor('the download ' + name, () => {
      for (const guid of done) if (names.get(guid) === name) return path.join(folder, guid);
      return null;
    }, timeoutMs),
    remove: () => fs.rmSync(folder, { recursive: true, force: true }),
  };
}

module.exports = { keepDownloads };
