// The site's service worker: it keeps a copy of every file of the site, taken whole when it is
// installed, and answers the page from that copy, so that the program opens offline as it does
// online. The build writes the site's version (a digest of its files) below: a new site is a new
// service worker, which takes a new copy and removes the old one. The budget is not here; it is
// kept in the browser's own storage, beside the site.
'use strict';

const version = '@SITE_VERSION@';
const copyName = 'quillfern-site-' + version;
const siteFiles = [@SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(copyName)
    .then((copy) => copy.addAll(siteFiles.map((name) => new Request(name, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('quillfern-site-') && name !== copyName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files from the copy (the page's address may carry a query, as the tests'
// standing clock); anything else, and a file missing from the copy, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(copyName).then(async (copy) => {
    const url = new URL(request.url);
    const key = request.mode === 'navigate' && url.pathname.endsWith('/')
      ? new URL('index.html', url) : url;
    const kept = await copy.match(key.href, { ignoreSearch: true });
    return kept || fetch(request);
  }));
});
