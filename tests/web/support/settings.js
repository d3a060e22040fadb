// Where the page's tests find the site and the native program to hold it
// against: VELMARIK_SITE (the site folder of a web build), VELMARIK_NATIVE
// (a native velmarik) and VELMARIK_DATA (its data folder).
'use strict';

import fs from 'node:fs';
import path from 'node:path';

function setting(name, what) {
  const value = process.env[name];
  if (!value) throw new Error(name + ' is not set: it names ' + what);
  if (!fs.existsSync(value)) throw new Error(name + '=' + value + ' does not exist');
  return path.resolve(value);
}

export const site = setting('VELMARIK_SITE', 'the site folder of a web build (build-web/site)');
export const native = setting('VELMARIK_NATIVE', 'the native program (build-test/velmarik)');
export const data = setting('VELMARIK_DATA', "the native program's data folder (build-test/data)");
