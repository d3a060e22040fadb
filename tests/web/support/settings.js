// Where the page's tests find the site and the native program to hold it
// against: VELMARIK_SITE (the site folder of a web build), VELMARIK_NATIVE
// (a native velmarik) and VELMARIK_DATA (its data folder).
'use strict';

const fs = require('node:fs');
const path = require('node:path');

function setting(name, what) {
  const value = process.env[name];
  if (!value) throw new Error(name + ' is not set: it names ' + what);
  if (!fs.existsSync(value)) throw new Error(name + '=' + value + ' does not exist');
  return path.resolve(value);
}

const site = setting('VELMARIK_SITE', 'the site folder of a web build (build-web/site)');
const native = setting('VELMARIK_NATIVE', 'the native program (build-test/velmarik)');
const data = setting('VELMARIK_DATA', "the native program's data folder (build-test/data)");

module.exports = { site, native, data };
