// The service worker of lcdrive's browser edition. It keeps the page, its
// scripts and module, the manifest and the icons, so that after one visit the
// game starts, installs and plays without the network.
//
// The build writes it into the page folder (cmake/write_service_worker.cmake)
// with the files it keeps, their digests and the build's name, a digest of
// those files and of this worker. A new build is thus a new worker with a
// cache of its own: the browser finds it on the next visit, it fills its
// cache and waits until a page that has loaded its own build asks it to take
// over; then it drops the caches of the builds before. Until then every page
// gets the files of one build only.
'use strict';

const build = '@PAGE_BUILD@';
const pageFiles = '@PAGE_FILES@'.split(' ');
// Each file's SHA-256 in this build, from "name:digest" pairs.
const fileDigests = new Map('@PAGE_DIGESTS@'.split(' ').map((pair) => pair.split(':')));
const cacheName = `lcdrive-${build}`;
// What the page folder's own address opens.
const indexPage = 'lcdrive.html';

const hex = (bytes) => [...new Uint8Array(bytes)].map((byte) => byte.toString(16).padStart(2, '0')).join('');

// One file of this build from the server, past the browser's HTTP cache. A
// file of another build (the page was rebuilt while this worker installed)
// is refused, so that no mix of two builds is ever kept.
async function fetchOfThisBuild(file) {
  const response = await fetch(new Request(file, { cache: 'reload' }));
  if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== fileDigests.get(file))
    throw new Error(`${file} is not this build's (${build}): the page was rebuilt meanwhile`);
  // The body as it is, without the transfer's encoding and length.
  const headers = new Headers(response.headers);
  for (const name of ['Content-Encoding', 'Content-Length']) headers.delete(name);
  return new Response(body, { status: 200, headers });
}

// Every file checked first, then all kept. Where that fails (a file of
// another build, too little room), the cache is removed again, so that a
// failed install leaves nothing half-filled and a build kept before stays
// as it was.
async function keepThisBuild() {
  try {
    const responses = await Promise.all(pageFiles.map(fetchOfThisBuild));
    const cache = await caches.open(cacheName);
    await Promise.all(pageFiles.map((file, index) => cache.put(file, responses[index])));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepThisBuild());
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
