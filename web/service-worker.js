// The service worker of lcdrive's browser edition. It keeps the page, its
// script and module, the manifest and the icons, so that after one visit the
// game starts, installs and plays without the network.
//
// The build writes it into the page folder (cmake/write_service_worker.cmake)
// with the files it keeps and the build's name, a digest of those files. A
// new build is thus a new worker with a cache of its own: the browser finds
// it on the next visit, it fills its cache and waits until a page that has
// loaded its own build asks it to take over; then it drops the caches of the
// builds before. Until then every page gets the files of one build only.
'use strict';

const build = '@PAGE_BUILD@';
const pageFiles = '@PAGE_FILES@'.split(' ');
const cacheName = `lcdrive-${build}`;
// What the page folder's own address opens.
const indexPage = 'lcdrive.html';

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so that the cache holds this build.
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(pageFiles.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('lcdrive-') && name !== cacheName)
    .map((name) => caches.delete(name)))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.slice(scope.pathname.length);
  if (file === '' && request.mode === 'navigate') file = indexPage;
  if (!pageFiles.includes(file)) return;
  // The kept file, whatever the address's query; the network only where the
  // cache has lost it.
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(file))
    .then((kept) => kept ?? fetch(request)));
});
