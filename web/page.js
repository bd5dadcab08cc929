// The page around the program: the canvas it draws on, the keys it is typed, the printout panel
// and the end. quillfern.js (the program, built from src/) calls in through Module.page, and
// through Module.storage (storage.js, the working directory kept in the browser) and
// Module.budget (budget_open.js, the budget opened from the computer and the end's BUDGET.SAV);
// the page calls the program's entries for a run, a key and typed text: quillfernRun,
// quillfernKeyDown and quillfernTypeText.
'use strict';

(function () {
  const width = 640;
  const height = 480;
  const directory = '/budget';
  const fontPath = '/site/default8x16.psf';
  const budgetName = 'BUDGET.DAT';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const ended = document.getElementById('ended');
  const endedMessage = document.getElementById('ended-message');
  const status = document.getElementById('status');
  const printoutPanel = document.getElementById('printout-panel');
  const printout = document.getElementById('printout');

  // The help text and the font, fetched from the site while the program loads.
  const siteFiles = Promise.all(['default8x16.psf', 'READAT.TXT'].map(async (name, index) => {
    const response = await window.quillfernEarly.files[index];
    if (!response.ok) throw new Error(name + ': ' + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }));

  // A clock that stands still, for the page's tests: ?clock=YYYY-MM-DDTHH:MM:SS.hh, as the
  // headless program's --clock. Without it the program reads the browser's local time.
  function fixedClock() {
    const text = new URLSearchParams(location.search).get('clock') || '';
    const parts = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.(\d{2})$/.exec(text);
    return parts ? parts.slice(1).map(Number) : [0, 0, 0, 0, 0, 0, 0];
  }

  let running = false;
  let wake = null;          // ends the program's wait for a key, while it waits
  let framePointer = 0;     // the RGBA frame to draw at the next animation frame
  let dirty = null;         // the rectangle of it changed since the canvas was last drawn
  let frameRequested = false;
  let keyDownAt = null;     // when the key not yet shown on the screen went down
  let printedBytes = [];
  let printedText = '';
  let printoutRequested = false;
  let filesLoaded = false;   // the working directory is read from IndexedDB
  let filesReady = null;     // ... a promise of it
  let keyBuffers = null;

  // What the page's tests and benchmarks read. The start's milestones, in milliseconds since
  // the page was asked for, show where a first visit's time goes (bench/browser_start.mjs).
  const watch = {
    framesDrawn: 0,
    firstFrameAt: null,
    startMilestones: { pageScript: performance.now() },
    keyLatencies: [],
    endedWith: null,
    // The program waits for a key, or has ended, with nothing of its last frame left to draw,
    // and the controls are laid out beside its screen.
    settled: () => (wake !== null || watch.endedWith !== null) && !frameRequested &&
      QuillfernMirror.settled() && QuillfernLayout.controlsShown(),
  };
  window.quillfern = watch;

  // The frame is put straight from the program's memory, only its changed rectangle: an image
  // over the frame's bytes costs no copy of them, and is made again each time, as the memory it
  // views may have grown (and moved) since the last frame.
  function drawFrame(now) {
    frameRequested = false;
    const image = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, framePointer,
      width * height * 4), width, height);
    context.putImageData(image, 0, 0, dirty.x, dirty.y, dirty.width, dirty.height);
    dirty = null;
    watch.framesDrawn += 1;
    if (watch.firstFrameAt === null) {
      watch.firstFrameAt = performance.now();
      // After this frame is shown, not before it.
      setTimeout(() => {
        QuillfernLayout.showControls();
        // A screen kept out of sight until then could not take the focus.
        if (document.activeElement === document.body) focusScreen();
        QuillfernOffline.register();
      }, 0);
    }
    if (keyDownAt !== null) {
      watch.keyLatencies.push(performance.now() - keyDownAt);
      keyDownAt = null;
    }
    QuillfernMirror.frameDrawn();
  }

  function showPrintout() {
    printoutRequested = false;
    printout.textContent = printedText.replace(/\r\n/g, '\n');
    printoutPanel.hidden = printedBytes.length === 0;
  }

  // The status is among the controls, which a program that never drew its first screen would
  // otherwise keep out of sight.
  function say(text) {
    status.textContent = text;
    if (text) QuillfernLayout.showControls();
  }

  function focusScreen() {
    if (running) QuillfernFocus.focusScreen();
  }

  async function run() {
    running = true;
    watch.endedWith = null;
    ended.hidden = true;
    printedBytes = [];
    printedText = '';
    showPrintout();
    focusScreen();
    QuillfernMirror.keyPressed();
    const status = await Module.ccall('quillfernRun', 'number',
      ['string', 'number', 'number', 'number', 'number', 'number', 'number', 'number'],
      [fontPath, ...fixedClock()], { async: true });
    running = false;
    wake = null;
    watch.endedWith = status;
    QuillfernMirror.programWaits();
    endedMessage.textContent = 'Quillfern has ended.';
    ended.hidden = false;
    document.getElementById('start-again').focus();
  }

  const page = {
    present(pointer, x, y, changedWidth, changedHeight) {
      if (watch.startMilestones.firstScreen === undefined) {
        watch.startMilestones.firstScreen = performance.now();
      }
      framePointer = pointer;
      if (dirty === null) {
        dirty = { x, y, width: changedWidth, height: changedHeight };
      } else {
        const right = Math.max(dirty.x + dirty.width, x + changedWidth);
        const bottom = Math.max(dirty.y + dirty.height, y + changedHeight);
        dirty.x = Math.min(dirty.x, x);
        dirty.y = Math.min(dirty.y, y);
        dirty.width = right - dirty.x;
        dirty.height = bottom - dirty.y;
      }
      if (!frameRequested) {
        frameRequested = true;
        requestAnimationFrame(drawFrame);
      }
    },
    showScreen() {
      ended.hidden = true;
    },
    // A short tone; where the browser allows no sound, a flash of the screen.
    bell() {
      try {
        const audio = page.audio || (page.audio = new AudioContext());
        if (audio.state === 'suspended') audio.resume();
        const tone = audio.createOscillator();
        const volume = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = 800;
        volume.gain.value = 0.05;
        tone.connect(volume).connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + 0.15);
      } catch (error) {
        canvas.animate([{ filter: 'invert(1)' }, { filter: 'none' }], 150);
      }
    },
    waitForKey(milliseconds) {
      return new Promise((resolve) => {
        const timer = milliseconds >= 0 ? setTimeout(() => end(), milliseconds) : 0;
        function end() {
          clearTimeout(timer);
          wake = null;
          resolve();
        }
        wake = end;
        QuillfernMirror.programWaits();
      });
    },
    filesLoaded: () => filesLoaded,
    filesReady: () => filesReady,
    printByte(byte, character) {
      printedBytes.push(byte);
      printedText += byte === 10 ? '\n' : byte === 13 ? '\r' : String.fromCodePoint(character);
      if (!printoutRequested) {
        printoutRequested = true;
        requestAnimationFrame(showPrintout);
      }
    },
    endPrintJob() {
      showPrintout();
    },
    rowText: (row, text) => QuillfernMirror.rowText(row, text),
    startFailed(message) {
      say('Quillfern could not start: ' + message);
    },
  };

  function writeText(pointer, text) {
    Module.stringToUTF8(text, pointer, 64);
    return pointer;
  }

  function keyTaken() {
    if (keyDownAt === null) keyDownAt = performance.now();
  }

  // A key going down, by its KeyboardEvent code and key and the modifier bits (1 Shift, 2 Ctrl,
  // 4 Alt, 8 AltGr, 16 Meta); whether the program takes it. Called directly, not through ccall:
  // the program is suspended in its wait meanwhile, and this call does not wait.
  function sendKey(code, key, modifiers = 0) {
    const characters = [...key];
    const character = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    const taken = Module._quillfernKeyDown(writeText(keyBuffers, code),
      writeText(keyBuffers + 64, key), character, modifiers);
    if (taken) keyTaken();
    QuillfernMirror.keyPressed();
    if (wake) wake();
    return taken;
  }

  // Text typed without key events, a few characters at a time (each of at most four bytes)
  // through the key buffer.
  function typeText(text) {
    const characters = [...text];
    for (let start = 0; start < characters.length; start += 15) {
      Module._quillfernTypeText(writeText(keyBuffers,
        characters.slice(start, start + 15).join('')));
    }
    keyTaken();
    QuillfernMirror.keyPressed();
    if (wake) wake();
  }

  window.addEventListener('keydown', (event) => {
    if (!running || event.isComposing || !keyBuffers) return;
    if (!QuillfernFocus.forProgram(event)) return;
    // An input method's key, whose text comes to the typing field as input instead.
    if (event.key === 'Process' || (event.key === 'Unidentified' && event.keyCode === 229)) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) | (event.getModifierState('AltGraph') ? 8 : 0) |
      (event.metaKey ? 16 : 0);
    if (sendKey(event.code, event.key, modifiers)) event.preventDefault();
  });

  document.getElementById('screen-area').addEventListener('click', focusScreen);
  document.getElementById('start-again').addEventListener('click', run);
  document.getElementById('download-budget').addEventListener('click', async () => {
    const bytes = await window.quillfernStorage.readFile(budgetName);
    if (bytes) {
      window.quillfernNotice.download(bytes, budgetName);
      say('');
    } else {
      say('There is no ' + budgetName + ' yet: SAVE BUDGET writes one.');
    }
    focusScreen();
  });
  document.getElementById('open-budget').addEventListener('click',
    () => document.getElementById('budget-file').click());
  document.getElementById('print-printout').addEventListener('click', () => window.print());
  document.getElementById('download-printout').addEventListener('click', () => {
    window.quillfernNotice.download(new Uint8Array(printedBytes), 'PRINTOUT.PRN');
    focusScreen();
  });

  window.Module = {
    // The working directory is kept in IndexedDB; the font and the help text come from the site
    // every time, so the site's own copy is the one used. The program starts as soon as it and
    // its font are there: it opens no file before a key asks it to, and the file service waits
    // for the directory (filesReady) before it opens one, so reading IndexedDB, which on a
    // first visit takes longer than anything else, never holds up the first frame.
    preInit: [() => {
      addRunDependency('quillfern-files');
      FS.mkdir(directory);
      FS.mkdir('/site');
      FS.chdir(directory);
      const loaded = window.quillfernStorage.load();
      siteFiles.then(([font]) => {
        FS.writeFile(fontPath, font);
        removeRunDependency('quillfern-files');
      }, (error) => say('Quillfern could not load: ' + error.message));
      // Written once the stored directory is read, which would take away a file put there
      // before.
      filesReady = Promise.all([siteFiles, loaded]).then(([[, help]]) => {
        FS.writeFile(directory + '/READAT.TXT', help);
        filesLoaded = true;
      });
    }],
    // The program compiled while the page loaded (index.html asked for it first).
    instantiateWasm(imports, receiveInstance) {
      window.quillfernEarly.program
        .then((program) => {
          watch.startMilestones.programCompiled = performance.now();
          return WebAssembly.instantiate(program, imports)
            .then((instance) => receiveInstance(instance, program));
        })
        .catch((error) => say('Quillfern could not load: ' + error.message));
      return {};
    },
    onRuntimeInitialized() {
      watch.startMilestones.runtimeReady = performance.now();
      keyBuffers = Module._malloc(128);
      QuillfernTouch.start({ sendKey: (code, key) => running && sendKey(code, key), typeText:
        (text) => running && typeText(text) });
      run();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    page,
    storage: window.quillfernStorage,
    budget: window.quillfernBudget,
  };
})();
