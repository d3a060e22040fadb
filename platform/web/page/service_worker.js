// The page's service worker (sw.js): after one visit the whole site is in a
// cache of this version of it, so the demo plays without a network. Pages
// come from the network while there is one (revalidated on every visit,
// which is how a new version is found), the other files, whose names change
// with their content, from the cache. A new version caches all its files
// before it takes over, then drops the old ones.
'use strict';

const CACHE = 'velmarik-@VELMARIK_SITE_VERSION@';
// The site's files, from the build.
const FILES = @VELMARIK_SITE_LIST@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // The pages revalidated; the others never change under their names.
    .then((cache) => cache.addAll(['./'].concat(FILES).map((file) =>
      new Request(file, { cache: file === './' || file.endsWith('.html') ? 'no-cache' : 'default' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('velmarik-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The query holds the viewer's options; the page is the same.
    event.respondWith(fetch(request.url, { cache: 'no-cache' })
      .catch(() => caches.match(request, { cacheName: CACHE, ignoreSearch: true })
        .then((page) => page || caches.match('./', { cacheName: CACHE }))
        .then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.match(request, { cacheName: CACHE }).then((cached) => cached || fetch(request)));
});
