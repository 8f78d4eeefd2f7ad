// The page around the game: it lays the screen out sharp, offers full screen,
// prompts for the sound, shows what the game tells it (pause, keys, best
// score, mute, the end), plays again, and gives the page's tests their views.
// A plain script, run before the game's own (lcdrive.js), which finds the
// hooks in window.Module.
(function () {
  'use strict';

  // The game screen's size in its own pixels, from the build (page-facts.js).
  const facts = window.lcdrivePageFacts;
  const gameWidth = facts.screen.width, gameHeight = facts.screen.height;

  const canvas = document.getElementById('canvas');
  const screenBox = document.getElementById('screen');
  const help = document.getElementById('help');
  const statusLine = document.getElementById('status');
  const soundPrompt = document.getElementById('sound-prompt');
  const fullScreenButton = document.getElementById('full-screen');
  const doubleTapHelp = document.getElementById('double-tap-help');
  const pausedSign = document.getElementById('paused');
  const bestLine = document.getElementById('best');
  const muteButton = document.getElementById('mute');
  const muteWord = document.getElementById('mute-word');
  const recordsNote = document.getElementById('records-note');
  const keysPrompt = document.getElementById('keys-prompt');
  const keysItem = document.getElementById('keys-item');
  const padHint = document.getElementById('pad-hint');
  const notKeptLine = document.getElementById('not-kept');
  const endedNotice = document.getElementById('ended');
  const playAgain = document.getElementById('play-again');
  const tapZones = document.getElementById('tap-zones');
  const replayRow = document.getElementById('replay-row');
  const replaysItem = document.getElementById('replays');
  const watchBestButton = document.getElementById('watch-best');
  const downloadLastButton = document.getElementById('download-last');
  const downloadBestButton = document.getElementById('download-best');
  const replayFileInput = document.getElementById('replay-file');
  const replayNote = document.getElementById('replay-note');
  const watchingLine = document.getElementById('watching-line');

  // What the page remembers. The module's exports exist before it has
  // loaded, but calling one then fails: runtimeReady says when they work.
  let runtimeReady = false;
  let soundContext = null;       // the game's sound context, once it has made one
  let keysPromptSaid = false;    // the keys prompt is shown on the first title only
  let ended = false;             // the game has ended: Play again takes the keys
  let paused = false;            // a game is paused
  let keysCardShown = false;     // the game's keys card is over the screen
  let tapZonesShown = false;
  let onTitle = false;           // the title screen is up: a replay can be watched
  let watchingWhat = '';         // what is being watched: the best game, or a file's name
  let keepingAsked = false;      // the page has asked that its storage be kept

  // The keys the page acts on itself, rather than the game: each by the code
  // the browser gives it and by its name as the README and the help line
  // write it (tests/desktop_key_documents_test.cpp reads these names).
  const ownKeys = {
    fullScreen: [{ code: 'KeyF', name: 'F' }],    // full screen, and back
    playAgain: [                                  // once the game has ended
      { code: 'Enter', name: 'Enter' },
      { code: 'NumpadEnter', name: 'keypad Enter' },
      { code: 'Space', name: 'Space' },
    ],
  };
  const isOneOf = (keys, event) => keys.some((key) => key.code === event.code);

  // ---- The screen's place and size

  const helpGap = 6;  // CSS pixels between the screen and the help
  const largestHelpPx = 13, readableHelpPx = 11, smallestHelpPx = 9;
  const helpLineHeight = 1.3;  // the help's line-height in shell.html

  // The replays' row, below the help, is shown where it costs the screen
  // nothing: the same size and the help the same type as without it. Where
  // it would (1280x720 at a ratio of 1.75, 400x300 with the sound prompt up)
  // it is left out, and W and a file dropped on the page still watch. Opened,
  // or saying something (a note, what is being watched), it stays.
  function layOut() {
    replayRow.hidden = true;
    const without = layOutOnce();
    replayRow.hidden = false;
    const withRow = layOutOnce();
    if (replaysItem.open || !replayNote.hidden || !watchingLine.hidden) return;
    if (withRow.fits && withRow.scale === without.scale && withRow.fontPx === without.fontPx) return;
    replayRow.hidden = true;
    layOutOnce();
  }

  // Works in device pixels: the largest whole number k of device pixels per
  // game pixel for which the screen and the help below it fit the window,
  // never below 1, the screen's corner on a whole device pixel. The help's
  // type shrinks where that lets the screen take a larger k (a phone held
  // sideways) or the help fit on one line (a laptop's 1280 pixels), down to
  // a size still read with ease, and further, down to a floor, only where the
  // screen at 1x would not leave it room; of the sizes that give the same k
  // and lines, the largest. The canvas is carried there by a
  // transform, whose numbers are kept exactly; a CSS box's edges would be
  // rounded to 1/64 of a CSS pixel, and at ratios such as 3 or 1.25 that is
  // off the device pixels. The help counts the replays' row below it while
  // the row is shown. Says the help's type, the screen's k and whether the
  // screen and the help below it fit.
  function layOutOnce() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = Math.floor(window.innerWidth * ratio);
    const roomHeight = Math.floor(window.innerHeight * ratio);
    const helpShown = !document.fullscreenElement;
    const fitFor = (fontPx) => {
      help.style.fontSize = fontPx + 'px';
      replayRow.style.fontSize = fontPx + 'px';
      const cssHeight = help.getBoundingClientRect().height;
      const rowHeight = replayRow.hidden ? 0 : replayRow.getBoundingClientRect().height;
      const helpHeight = helpShown ? Math.ceil((cssHeight + rowHeight + helpGap) * ratio) : 0;
      const scale = Math.floor(Math.min(roomWidth / gameWidth, (roomHeight - helpHeight) / gameHeight));
      return { fontPx, helpHeight, scale, lines: Math.round(cssHeight / (fontPx * helpLineHeight)) };
    };
    let fit = fitFor(largestHelpPx);
    for (let fontPx = largestHelpPx - 0.5; fontPx >= smallestHelpPx; fontPx -= 0.5) {
      if (fontPx < readableHelpPx && fit.scale >= 1) break;
      const smaller = fitFor(fontPx);
      // Where nothing lets the screen in at 1x, the smallest type hides least.
      if (smaller.scale > fit.scale || (fit.scale < 1 && smaller.helpHeight < fit.helpHeight) ||
          (smaller.scale === fit.scale && smaller.lines === 1 && fit.lines > 1)) fit = smaller;
    }
    help.style.fontSize = fit.fontPx + 'px';
    replayRow.style.fontSize = fit.fontPx + 'px';
    const helpHeight = fit.helpHeight;
    const scale = Math.max(1, fit.scale);
    const width = gameWidth * scale, height = gameHeight * scale;
    const left = Math.max(0, Math.floor((roomWidth - width) / 2));
    const top = Math.max(0, Math.floor((roomHeight - height - helpHeight) / 2));
    canvas.style.transform = `matrix(${scale / ratio}, 0, 0, ${scale / ratio}, ${left / ratio}, ${top / ratio})`;
    Object.assign(screenBox.style, { left: left / ratio + 'px', top: top / ratio + 'px',
      width: width / ratio + 'px', height: height / ratio + 'px' });
    screenBox.style.setProperty('--screen-height', height / ratio + 'px');
    help.style.top = (top + height) / ratio + helpGap + 'px';
    replayRow.style.top = (top + height) / ratio + helpGap + help.getBoundingClientRect().height + 'px';
    return { fontPx: fit.fontPx, scale: fit.scale, fits: fit.scale >= 1 && top + height + helpHeight <= roomHeight };
  }

  // Lays the screen out now and again whenever the room or the help's type
  // changes.
  function followTheWindow() {
    window.addEventListener('resize', layOut);
    document.addEventListener('fullscreenchange', layOut);
    if (document.fonts) document.fonts.ready.then(layOut);
    layOut();
  }

  // The canvas holds the game's pixels, and without a size of its own in CSS
  // shows them one CSS pixel each until layOut scales it (emscripten's SDL
  // sets the same size again, and clears any CSS size).
  function sizeTheCanvas() {
    canvas.width = gameWidth;
    canvas.height = gameHeight;
  }

  // ---- Full screen

  // Where the browser offers no full screen (an iPhone's Safari), the help
  // does not offer it either. Before the first layOut: the help's height
  // counts there.
  function offerFullScreenWhereTheBrowserDoes() {
    fullScreenButton.hidden = !document.fullscreenEnabled;
    doubleTapHelp.hidden = !document.fullscreenEnabled;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  }

  // Full screen: F, the help's button, or a double tap on the screen's
  // middle third or beside the screen; the same three, or the browser's Esc,
  // leave it. Taps on the side thirds steer, each one: two quick taps there
  // are two moves, never full screen. In full screen the help is hidden, so
  // that the screen can take all the room.
  function listenForFullScreen() {
    fullScreenButton.addEventListener('mousedown', (event) => event.preventDefault());  // keeps the focus off it
    fullScreenButton.addEventListener('click', toggleFullScreen);
    document.addEventListener('keydown', (event) => {
      if (!isOneOf(ownKeys.fullScreen, event) || event.repeat) return;
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      if (document.fullscreenEnabled) toggleFullScreen();
    }, true);
    // F1 is the game's keys card: the browser must not open its own help.
    document.addEventListener('keydown', (event) => {
      if (event.code === 'F1') event.preventDefault();
    }, true);
    listenForDoubleTaps();
  }

  // Whether a tap lands where a double tap means full screen: the screen's
  // middle third, or the page beside the screen.
  function takesDoubleTap(event) {
    if (event.target !== canvas) return [document.body, help, replayRow, document.documentElement].includes(event.target);
    const box = canvas.getBoundingClientRect();
    const third = (event.clientX - box.left) / box.width * 3;
    return third >= 1 && third < 2;
  }

  function listenForDoubleTaps() {
    const doubleTapMs = 350, doubleTapReachPx = 40;
    let lastTap = null;
    // pointerup: a touch's end is the moment the browser lets a page go full screen.
    document.addEventListener('pointerup', (event) => {
      if (event.pointerType !== 'touch' || !document.fullscreenEnabled) return;
      if (!takesDoubleTap(event)) {
        lastTap = null;
        return;
      }
      const tap = { time: event.timeStamp, x: event.clientX, y: event.clientY };
      if (lastTap && tap.time - lastTap.time <= doubleTapMs &&
          Math.hypot(tap.x - lastTap.x, tap.y - lastTap.y) <= doubleTapReachPx) {
        lastTap = null;
        toggleFullScreen();
        return;
      }
      lastTap = tap;
    }, true);
  }

  // ---- Sound

  // Browsers hold sound back until the player presses a key or taps; the
  // game's sound device says when it has opened its context. A press that
  // starts the sound may be on one of the help's buttons: the prompt then
  // goes once the press has ended, since the help laid out again without it
  // would move the button from under the pointer and the click would be lost.
  // A context the sound device itself has put to rest while it stays
  // paused is not held back: the device wakes it for the next clip.
  let pointerHeld = false;
  function soundHeldBack() {
    const rests = window.Module.lcdriveSoundRests;
    return !!soundContext && soundContext.state === 'suspended' && !(rests && rests());
  }

  function showSoundState() {
    const waiting = soundHeldBack();
    if (soundPrompt.hidden === !waiting || (!waiting && pointerHeld)) return;
    soundPrompt.hidden = !waiting;
    layOut();
  }

  function resumeSound() {
    if (soundHeldBack()) soundContext.resume().then(showSoundState, showSoundState);
  }

  // Before any other listener of the page's: a browser that lets one
  // gesture do one thing only (WebKit) gives it to the sound, and F still
  // goes full screen at the next press.
  function listenForSoundStart() {
    // First: WebKit settles the resuming before the next listener runs.
    document.addEventListener('pointerdown', () => { pointerHeld = true; }, true);
    for (const name of ['keydown', 'pointerdown', 'touchstart', 'mousedown'])
      document.addEventListener(name, resumeSound, true);
    for (const name of ['pointerup', 'pointercancel'])
      document.addEventListener(name, () => {
        pointerHeld = false;
        setTimeout(showSoundState, 0);  // after the click that the press ends in
      }, true);
  }

  // ---- What the game says

  function showError(text) {
    statusLine.textContent = text;
    statusLine.hidden = false;
  }

  function printLine(text) {
    console.log(text);
    if (text.startsWith('ERROR:')) showError(text);
  }

  // The best score kept and the mute, as the help line shows them: the best
  // in the game's own words ("new best 01230!" when the game that made it
  // ends, "best 01230"), which are empty while the best is 0.
  function showKept(bestText, muted) {
    if (bestText) askToKeepTheStorage();
    const parts = [bestText, muted ? 'muted' : ''];
    bestLine.textContent = parts.filter((part) => part).join(' \u2014 ');
    bestLine.hidden = !bestLine.textContent;
    muteWord.textContent = muted ? 'unmute' : 'mute';
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
    layOut();
  }

  // The pause sign, over a paused game unless the keys card covers the screen.
  function showPausedSign() {
    pausedSign.hidden = !paused || keysCardShown;
  }

  // The game has ended: the notices of a running game go, and Play again
  // takes the focus, the keys and the pad's A.
  function showEnded() {
    soundPrompt.hidden = true;
    keysPrompt.hidden = true;
    pausedSign.hidden = true;
    document.title = 'lcdrive';
    endedNotice.hidden = false;
    ended = true;
    playAgain.focus();
    watchPadForPlayAgain();
  }

  // The module's settings and the hooks the game's binding calls (web.cpp).
  function gameModule() {
    return {
      canvas: canvas,
      print: printLine,
      printErr: printLine,
      onRuntimeInitialized() { runtimeReady = true; statusLine.hidden = true; },
      onAbort(what) { showError('The game stopped: ' + what); },
      lcdriveSoundOpened(context) {
        soundContext = context;
        context.addEventListener('statechange', showSoundState);
        showSoundState();
      },
      lcdriveSoundRestChanged: showSoundState,
      // A game paused or plays on. It pauses by itself when the page is hidden
      // or loses the focus, and only the player resumes it: P, or a tap on
      // the sign.
      lcdrivePaused(nowPaused) {
        paused = nowPaused;
        showPausedSign();
        document.title = paused ? 'lcdrive (paused)' : 'lcdrive';
      },
      // The keys card comes over the screen or goes: a game stays paused
      // under it, and the card hides the sign, as on the desktop.
      lcdriveKeysCard(shown) {
        keysCardShown = shown;
        showPausedSign();
      },
      // The first title screen says once, below the screen, how to see the
      // keys, in place of the help's shorter item for them.
      lcdriveTitleScreen(onTitle) {
        noteTitleScreen(onTitle);
        if (!onTitle) keysPromptSaid = true;
        const shown = onTitle && !keysPromptSaid;
        if (keysPrompt.hidden === !shown) return;
        keysPrompt.hidden = !shown;
        keysItem.hidden = shown;
        layOut();
      },
      // Said once, in the help line, where the page could not be kept.
      lcdriveNotKept() {
        if (!notKeptLine.hidden) return;
        notKeptLine.hidden = false;
        layOut();
      },
      // Whenever the best score or the mute change.
      lcdriveKept: showKept,
      // Said once: the page's storage keeps nothing, or a kept item was not
      // understood and was moved aside.
      lcdriveSays(text) {
        recordsNote.textContent = text.replace(/^lcdrive: /, '');
        recordsNote.hidden = false;
        layOut();
      },
      lcdriveEnded: showEnded,
      // Watching a replay begins or ends (from the title).
      lcdriveWatching: showWatching,
      // A replay opened in the page is none: the reader's one line.
      lcdriveReplayRefused(why) { sayAboutReplay(`${openingName}: ${why}`); },
    };
  }

  // ---- The page's own presses

  // A tap on the pause sign and a click on the mute come to the game as
  // presses, once it is running.
  function listenForPagePresses() {
    pausedSign.addEventListener('click', () => {
      if (runtimeReady) window.Module._lcdrive_press_toggle_pause();
    });
    muteButton.addEventListener('mousedown', (event) => event.preventDefault());  // keeps the focus off it
    muteButton.addEventListener('click', () => {
      if (runtimeReady) window.Module._lcdrive_press_toggle_mute();
    });
  }

  // ---- Play again

  // Once the game has ended, Play again has the focus: a click, Enter,
  // Space or the pad's A start the game again. The game's own key handling
  // is over by then, and takes the keys no more.
  function listenForPlayAgain() {
    playAgain.addEventListener('click', () => location.reload());
    document.addEventListener('keydown', (event) => {
      if (!ended || event.repeat || !isOneOf(ownKeys.playAgain, event)) return;
      event.preventDefault();
      location.reload();
    }, true);
  }

  // Looks at the pads every animation frame until A is pressed on one; an A
  // still held from the game counts only once released and pressed again.
  function watchPadForPlayAgain() {
    const padA = 0;  // the bottom face button in the browser's standard layout
    const held = new Set();
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : [])
      if (pad && pad.buttons[padA] && pad.buttons[padA].pressed) held.add(pad.index);
    const look = () => {
      for (const pad of navigator.getGamepads()) {
        if (!pad || !pad.buttons[padA]) continue;
        if (!pad.buttons[padA].pressed) held.delete(pad.index);
        else if (!held.has(pad.index)) return location.reload();
      }
      requestAnimationFrame(look);
    };
    if (navigator.getGamepads) requestAnimationFrame(look);
  }

  // ---- Keeping the best score

  // A browser short of room may clear a site's storage, and the best score
  // with it, unless the site's storage is marked to be kept. Once there is a
  // best to keep, the page asks that once, where the browser has the call:
  // Chromium grants or refuses it by itself, Firefox may ask the player,
  // WebKit decides by its own rules. Refused or not, the page plays on.
  function askToKeepTheStorage() {
    if (keepingAsked) return;
    keepingAsked = true;
    const storage = navigator.storage;
    if (!storage || !storage.persist || !storage.persisted) return;
    storage.persisted().then((kept) => kept || storage.persist()).catch(() => {});
  }

  // ---- The pad's hint

  // The help names the pad's buttons only while a pad is connected. Browsers
  // tell of a pad only once one of its buttons has been pressed. The game
  // alone listens for pads (a listener of the page's would keep the
  // browser's gamepad polling running), and tells of a pad's coming and going.
  function showPadHintWhileAPadIsConnected() {
    window.addEventListener('lcdrivepadchange', (event) => {
      const connected = !!event.detail.connected;
      if (padHint.hidden === !connected) return;
      padHint.hidden = !connected;
      layOut();
    });
  }

  // ---- Tap zones

  // The first touch on the screen shows its three tap zones for a moment.
  function showTapZonesOnFirstTouch() {
    canvas.addEventListener('pointerdown', (event) => {
      if (event.pointerType !== 'touch' || tapZonesShown) return;
      tapZonesShown = true;
      tapZones.hidden = false;
      setTimeout(() => tapZones.classList.add('fading'), 2_000);
      setTimeout(() => { tapZones.hidden = true; }, 2_700);
    });
  }

  // ---- Replays

  // The games the page keeps (web_kept.cpp) by what the help calls them.
  const keptGames = {
    last: { item: 'lcdrive.last-game', file: 'lcdrive-last-game.lcdreplay', none: 'no last game is kept yet' },
    best: { item: 'lcdrive.best-game', file: 'lcdrive-best-game.lcdreplay', none: 'no best game is kept yet' },
  };
  let openingName = '';  // the name of the file being read, for the lines about it

  function noteTitleScreen(onTitleNow) {
    onTitle = onTitleNow;
  }

  // One line below the replays' item: why a file, a download or a watching
  // did not happen. Nothing else changes.
  function sayAboutReplay(text) {
    replayNote.textContent = text;
    replayNote.hidden = !text;
    layOut();
  }

  function showWatching(watching) {
    watchingLine.textContent = watching ? `watching ${watchingWhat || 'the best game'}: any key ends it` : '';
    watchingLine.hidden = !watching;
    if (!watching) watchingWhat = '';
    document.title = watching ? `lcdrive - watching ${watchingWhat || 'the best game'}` : 'lcdrive';
    layOut();
  }

  // The best game kept, as W does: from the title only.
  function watchBestGame() {
    if (!runtimeReady || !onTitle) return sayAboutReplay('the best game is watched from the title screen');
    sayAboutReplay('');
    watchingWhat = 'the best game';
    window.Module._lcdrive_press_watch_best_game();
  }

  // A kept game as a file, through a download link made for it. The page's
  // storage refused or empty: said, and nothing else.
  function downloadKeptGame(which) {
    const game = keptGames[which];
    let text;
    try {
      text = window.localStorage.getItem(game.item);
    } catch (refused) {
      return sayAboutReplay(`the page's storage is refused (${refused.name})`);
    }
    if (text === null) return sayAboutReplay(game.none);
    sayAboutReplay('');
    const address = URL.createObjectURL(new Blob([text], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = address;
    link.download = game.file;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(address), 10_000);
  }

  // A replay file, picked or dropped: refused unread above the reader's own
  // cap, else handed whole to the game, which reads it strictly and watches
  // it from the title (or says why it is none).
  async function openReplayFile(file) {
    if (!runtimeReady || !onTitle) return sayAboutReplay('a replay file is opened from the title screen');
    const cap = window.Module._lcdrive_replay_bytes_max();
    if (file.size > cap) return sayAboutReplay(`${file.name}: larger than a replay can be (${cap} bytes at most)`);
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (failed) {
      return sayAboutReplay(`${file.name}: could not be read (${failed.name})`);
    }
    if (!onTitle) return sayAboutReplay('a replay file is opened from the title screen');
    openingName = file.name;
    window.Module.lcdriveReplayBytes = bytes;
    if (window.Module._lcdrive_open_replay()) {
      sayAboutReplay('');
      watchingWhat = file.name;
    }
  }

  function listenForReplays() {
    for (const button of [watchBestButton, downloadLastButton, downloadBestButton])
      button.addEventListener('mousedown', (event) => event.preventDefault());  // keeps the focus off them
    watchBestButton.addEventListener('click', watchBestGame);
    downloadLastButton.addEventListener('click', () => downloadKeptGame('last'));
    downloadBestButton.addEventListener('click', () => downloadKeptGame('best'));
    replaysItem.addEventListener('toggle', layOut);
    replayFileInput.addEventListener('change', () => {
      const file = replayFileInput.files[0];
      replayFileInput.value = '';
      if (file) openReplayFile(file);
    });
    // W watches as the help's button does (the game binds it too; this only
    // sets what the help line will name).
    document.addEventListener('keydown', (event) => {
      if (event.code === 'KeyW' && !event.repeat && onTitle && runtimeReady) watchingWhat = 'the best game';
    }, true);
    // A file dropped anywhere on the page.
    document.addEventListener('dragover', (event) => {
      if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (event) => {
      if (!event.dataTransfer || !event.dataTransfer.files.length) return;
      event.preventDefault();
      openReplayFile(event.dataTransfer.files[0]);
    });
  }

  // ---- The tests' views

  // Read-only views for the page's tests: timer firings so far and the period
  // of the timer that fired last (40 ms in a game, 150 ms on the title), and
  // the frames composed (one a tick) and those put on the screen. Each reads
  // 0 until the module is ready.
  function addTestViews(module) {
    const exported = (name) => () => (runtimeReady ? window.Module[name]() : 0);
    Object.defineProperty(module, 'lcdriveTicks', { get: exported('_lcdrive_timer_firings') });
    Object.defineProperty(module, 'lcdriveTickPeriodMs', { get: exported('_lcdrive_timer_period_ms') });
    Object.defineProperty(module, 'lcdriveFrames', { get: exported('_lcdrive_frames_composed') });
    Object.defineProperty(module, 'lcdriveFramesShown', { get: exported('_lcdrive_frames_presented') });
    // What the last watching came to: the score, the ticks and the frame
    // digest, as the desktop's --replay FILE --check prints them.
    Object.defineProperty(module, 'lcdriveWatched', { get: () => {
      if (!runtimeReady) return null;
      const hex = (n) => (n >>> 0).toString(16).padStart(8, '0');
      const m = window.Module;
      return { score: m._lcdrive_watched_score(), ticks: m._lcdrive_watched_ticks(),
        digest: hex(m._lcdrive_watched_digest_high()) + hex(m._lcdrive_watched_digest_low()) };
    } });
  }

  // ---- In this order: the help's height counts in the first layout, and
  // the listeners on one event run in the order they were added.
  sizeTheCanvas();
  offerFullScreenWhereTheBrowserDoes();
  followTheWindow();
  listenForSoundStart();
  listenForFullScreen();
  window.Module = gameModule();
  listenForPagePresses();
  listenForPlayAgain();
  showTapZonesOnFirstTouch();
  listenForReplays();
  showPadHintWhileAPadIsConnected();
  addTestViews(window.Module);
})();
