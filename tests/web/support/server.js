// A static host for the site folder on 127.0.0.1, as the page will meet one:
// whole files with their types, 404 for what is not there. Files named in
// `hidden` (by their names in the build, without the content hash the site
// gives them) answer 404 too, to play a host that lacks them.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// `name` without the content hash of the site's file names (name.HASH.ext).
function unversioned(name) {
  return name.replace(/\.[0-9a-f]{12}(?=\.[^./]*$|$)/, '');
}

// Resolves to { url, requests, close() }; `requests` lists the paths asked
// for, in order.
function serveSite(folder, hidden = []) {
  const root = path.resolve(folder);
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname).replace(/^\/+/, '') || 'index.html';
    requests.push(name);
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || hidden.includes(unversioned(name))) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
        'Content-Length': bytes.length,
        'Cache-Control': 'no-store',
      });
      response.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: 'http://127.0.0.1:' + server.address().port + '/',
        requests,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
      });
    });
  });
}

module.exports = { serveSite, unversioned };
