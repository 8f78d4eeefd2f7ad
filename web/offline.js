// Installing and playing offline: the page's service worker (service-worker.js)
// keeps this build. Browsers give one only to https pages and to this
// machine's own address. A newer build found on a visit takes over once this
// page has loaded everything of its own, and the page reloads into it, unless
// the player has pressed something already: then it waits for the next visit.
// A plain script, run after page.js and before the game's own.
(function () {
  'use strict';

  // The worker's file name, from the build (page-facts.js).
  const workerFile = window.lcdrivePageFacts.worker;

  let touched = false;        // the player has pressed something on this visit
  let loaded = false;         // this page's own build has loaded and runs
  let takingOver = false;     // a newer build was asked to take over
  let registration = null;

  // Where nothing is kept, the help line says so; the page plays online.
  function notKept(why) {
    console.warn('lcdrive: the page cannot be kept for offline play: ' + why);
    window.Module.lcdriveNotKept();
  }

  function takeOverIfNewer() {
    const waiting = registration && registration.waiting;
    if (!waiting || !loaded || touched || takingOver || !navigator.serviceWorker.controller) return;
    takingOver = true;
    waiting.postMessage('take over');
  }

  // An install that fails (too little room, a rebuild meanwhile) leaves no
  // cache; only where no build was kept before is nothing kept at all.
  function watchInstall(worker) {
    if (!worker) return;
    const settled = () => {
      if (worker.state === 'installed') takeOverIfNewer();
      if (worker.state === 'redundant' && !registration.active) notKept('its files could not be kept');
    };
    worker.addEventListener('statechange', settled);
    settled();
  }

  function keepThisBuild() {
    // A pad is told of by the game's own event: a gamepad listener here
    // would keep the browser's gamepad polling running.
    for (const name of ['keydown', 'pointerdown', 'touchstart', 'lcdrivepadchange'])
      window.addEventListener(name, () => { touched = true; }, true);
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (takingOver) location.reload();
    });

    // The game's start, and then the page's word that its build is loaded.
    const started = window.Module.onRuntimeInitialized;
    window.Module.onRuntimeInitialized = function () {
      if (started) started.apply(this, arguments);
      loaded = true;
      takeOverIfNewer();
    };

    navigator.serviceWorker.register(workerFile).then((found) => {
      registration = found;
      found.addEventListener('updatefound', () => watchInstall(found.installing));
      watchInstall(found.installing);
      if (!found.installing && !found.waiting && !found.active) notKept('its service worker did not install');
      takeOverIfNewer();
    }, (error) => notKept(error.message));
  }

  if ('serviceWorker' in navigator) keepThisBuild();
  else notKept('this browser gives this page no service worker (it needs https or this machine\'s own address)');
})();
