// The site kept for use offline: the service worker (sw.js) keeps a copy of every file of the
// site, so that a reload without a network still opens the program and its stored budget. It is
// registered once the program has drawn its first screen, so that fetching the copy never
// competes with the first visit's own loading.
'use strict';

window.QuillfernOffline = {
  register() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('The site is not kept for use offline: ' + error.message);
    });
  },
};
