// The budget files kept in the browser: one IndexedDB record a file, keyed by its path in the
// working directory (the layout of emscripten's own IndexedDB file system, so that a budget it
// kept is found as well). They are read into the working directory before the program starts,
// read again whenever the program opens one, and stored, each whole file in one transaction,
// when the program has written one. Every request is answered: an error, an abort, or no answer
// within a while count as a refusal, which the program takes as a full disk, and the notice
// beside the screen offers the refused file as a download instead.
//
// Of the tabs of one origin only the one that holds the budget's lock stores; another says the
// budget is open elsewhere and may take it over, after which the first one stores nothing.
'use strict';

window.quillfernStorage = (function () {
  const directory = '/budget';
  const databaseName = directory;
  const databaseVersion = 21;
  const storeName = 'FILE_DATA';
  const regularFile = 0o100644;
  const fileTypeMask = 0o170000;
  const answerWithin = 10000;
  // Less room than this left to the site is told before a save finds it out.
  const littleRoom = 64 * 1024;
  const lockName = 'quillfern-budget';
  const budgetName = 'BUDGET.DAT';
  const backupName = 'BUDGET.BAK';
  // The site's own files, put in the working directory by the page: never taken from storage.
  const siteNames = new Set(['READAT.TXT']);

  // What storeFile and replaceBudget answer (the program's side is src/platform/browser).
  const answers = { stored: 0, refused: 1, heldElsewhere: 2, thisVisitOnly: 3 };

  const notice = window.quillfernNotice;
  const backupButton = document.getElementById('download-backup');

  let database = null;  // the open database's promise, while it serves
  let working = true;   // whether the browser keeps what is stored
  let holding = true;   // whether this tab is the one that stores
  let lockSettled = Promise.resolve();
  const refusedFiles = new Map();  // name: the bytes the browser did not store

  const pathOf = (name) => `${directory}/${name}`;
  const recordOf = (bytes) => ({ timestamp: new Date(), mode: regularFile, contents: bytes });

  // A request's result; a rejection when it fails, throws or is not answered in time.
  function answered(start) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => reject(new DOMException('no answer', 'TimeoutError')), answerWithin);
      const settle = (finish) => (value) => {
        clearTimeout(timer);
        finish(value);
      };
      try {
        start(settle(resolve), settle(reject));
      } catch (error) {
        settle(reject)(error);
      }
    });
  }

  function openDatabase() {
    if (database) return database;
    database = answered((resolve, reject) => {
      const request = indexedDB.open(databaseName, databaseVersion);
      request.onupgradeneeded = () => {
        const files = request.result.objectStoreNames.contains(storeName)
          ? request.transaction.objectStore(storeName)
          : request.result.createObjectStore(storeName);
        if (!files.indexNames.contains('timestamp')) {
          files.createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onsuccess = () => {
        const opened = request.result;
        opened.onversionchange = () => {
          opened.close();
          database = null;
        };
        opened.onclose = () => {
          database = null;
        };
        resolve(opened);
      };
      request.onerror = () => reject(request.error);
    });
    database.catch(() => {
      database = null;
    });
    return database;
  }

  // Runs the requests `work` makes on the store in one transaction: their results once it has
  // committed.
  async function transact(mode, work) {
    const opened = await openDatabase();
    return answered((resolve, reject) => {
      const transaction = opened.transaction(storeName, mode);
      const requests = work(transaction.objectStore(storeName));
      transaction.oncomplete = () => resolve(requests.map((request) => request.result));
      transaction.onabort =
        () => reject(transaction.error || new DOMException('undone', 'AbortError'));
    });
  }

  // What a refusal says about the browser, in the person's words.
  function reasonOf(error) {
    const name = error && error.name;
    if (name === 'QuotaExceededError') return 'its storage for this site is full';
    if (name === 'TimeoutError') return 'it did not answer';
    // No indexedDB at all, or one that refuses this site, is site data blocked.
    if (['SecurityError', 'ReferenceError', 'TypeError', 'InvalidStateError'].includes(name)) {
      return 'site data is blocked';
    }
    return `it refused (${name || (error && error.message) || 'no reason given'})`;
  }
  const isFile = (record) => record && (record.mode & fileTypeMask) === 0o100000 &&
    record.contents instanceof Uint8Array;

  // Says at once that the budget cannot be kept here, and how to keep it instead.
  function cannotKeep(reason) {
    working = false;
    notice.show('storage', `This browser is not keeping Quillfern's budget: ${reason}. SAVE ` +
      'BUDGET will report Disk full; keep the budget as a file with "Download BUDGET.DAT".', [
      { label: 'Download BUDGET.DAT', id: 'notice-download-budget', run: () => downloadLatest() },
    ]);
  }

  // The budget as last saved: the sheet a refused save would have stored, else the file in the
  // working directory.
  async function downloadLatest() {
    const bytes = refusedFiles.get(budgetName) || await readFile(budgetName);
    if (bytes) {
      notice.download(bytes, budgetName);
    } else {
      notice.show('save', 'There is no BUDGET.DAT yet: SAVE BUDGET writes one, and this ' +
        'notice then offers it.');
    }
  }

  function showBackup(present) {
    backupButton.hidden = !present;
  }

  // Every kept file into the working directory; never fails, so the program always starts.
  async function load() {
    takeLock({ ifAvailable: true });
    try {
      const range = IDBKeyRange.bound(`${directory}/`, `${directory}0`, false, true);
      const [keys, records] = await transact('readonly',
        (files) => [files.getAllKeys(range), files.getAll(range)]);
      keys.forEach((key, index) => {
        const name = key.slice(directory.length + 1);
        if (name.includes('/') || siteNames.has(name) || !isFile(records[index])) return;
        FS.writeFile(key, records[index].contents);
        if (name === backupName) showBackup(true);
      });
    } catch (error) {
      cannotKeep(reasonOf(error));
      return;
    }
    // When the browser is next idle: its transactions would otherwise share the start's time.
    if (window.requestIdleCallback) {
      requestIdleCallback(checkKeeping, { timeout: 1000 });
    } else {
      setTimeout(checkKeeping, 0);
    }
  }

  // Asks the browser to keep the budget through its clean-ups, and tries a write: a browser
  // that reads but will not write (its quota used up) is told at once, not at the first save.
  async function checkKeeping() {
    let estimate = null;
    try {
      // Whether the browser grants it or not, the budget is kept; granted, it survives the
      // browser's clean-ups when the disk runs short.
      if (navigator.storage && navigator.storage.persist) await navigator.storage.persist();
      if (navigator.storage && navigator.storage.estimate) {
        estimate = await navigator.storage.estimate();
      }
    } catch (error) {
      // Without the storage manager the write below is the test.
    }
    const probe = pathOf('.quillfern-probe');
    try {
      await transact('readwrite', (files) => [files.put(recordOf(new Uint8Array(1)), probe)]);
      await transact('readwrite', (files) => [files.delete(probe)]);
    } catch (error) {
      cannotKeep(reasonOf(error));
      return;
    }
    const room = estimate && estimate.quota - estimate.usage;
    if (room !== null && room < littleRoom) {
      notice.show('storage', `This browser has little room left for Quillfern (${room} ` +
        'bytes): a save may be refused. Keep a copy with "Download BUDGET.DAT".');
    }
  }

  // The copy of `name` in storage into the working directory, when there is one.
  async function refreshFile(name) {
    if (!working || siteNames.has(name)) return;
    try {
      const [record] = await transact('readonly', (files) => [files.get(pathOf(name))]);
      if (isFile(record)) FS.writeFile(pathOf(name), record.contents);
    } catch (error) {
      // The working directory's copy is read.
    }
  }

  // The file as stored (or, failing that, in the working directory); null when there is none.
  async function readFile(name) {
    await refreshFile(name);
    try {
      return FS.readFile(pathOf(name));
    } catch (error) {
      return null;
    }
  }

  // The refused file kept to download, beside any other refused before it.
  function keepRefused(name, bytes, text, actions = []) {
    refusedFiles.set(name, bytes);
    notice.show('save', text, [
      ...[...refusedFiles.keys()].map((refused) => ({
        label: `Download ${refused}`, id: `refused-${refused.replace('.', '-').toLowerCase()}`,
        run: () => notice.download(refusedFiles.get(refused), refused),
      })),
      ...actions,
    ]);
  }

  // A file the program wrote, whole.
  async function storeFile(name, bytes) {
    await lockSettled;
    if (!holding) {
      keepRefused(name, bytes, `${name} was not saved: the budget is open in another tab or ` +
        'window, which keeps it, so the save here reported Permission denied.', [takeOverAction()]);
      return answers.heldElsewhere;
    }
    try {
      await transact('readwrite', (files) => [files.put(recordOf(bytes), pathOf(name))]);
    } catch (error) {
      keepRefused(name, bytes, `The browser did not store ${name}: ${reasonOf(error)}. The ` +
        'program reported Disk full; here is the sheet as it would have been kept.');
      return answers.refused;
    }
    refusedFiles.delete(name);
    notice.clear('save');
    return answers.stored;
  }

  // `bytes` in place of BUDGET.DAT, the one it replaces kept as BUDGET.BAK, both or neither:
  // the answer, and whether there was one to replace. Where the browser keeps nothing, it is
  // BUDGET.DAT in the working directory for this visit.
  async function replaceBudget(bytes) {
    await lockSettled;
    if (!holding) return { answer: answers.heldElsewhere, replaced: false };
    const old = await readFile(budgetName);
    let answer = answers.stored;
    try {
      await transact('readwrite', (files) => [
        ...(old ? [files.put(recordOf(old), pathOf(backupName))] : []),
        files.put(recordOf(bytes), pathOf(budgetName)),
      ]);
    } catch (error) {
      if (working) return { answer: answers.refused, replaced: false };
      answer = answers.thisVisitOnly;
    }
    if (old) {
      FS.writeFile(pathOf(backupName), old);
      showBackup(true);
    }
    FS.writeFile(pathOf(budgetName), bytes);
    return { answer, replaced: old !== null };
  }

  const takeOverAction = () => ({ label: 'Take the budget over here', id: 'take-over',
    run: () => takeLock({ steal: true }) });

  // Holds the budget's lock for as long as the tab lives, or learns that another tab holds it.
  function takeLock(options) {
    if (!navigator.locks) return;
    lockSettled = new Promise((settled) => {
      navigator.locks.request(lockName, options, (lock) => {
        holding = lock !== null;
        settled();
        if (!lock) {
          notice.show('writer', 'The budget is open in another tab or window: this one can ' +
            'open it but not save it.', [takeOverAction()]);
          return undefined;
        }
        notice.clear('writer');
        return new Promise(() => {});
      }).catch((error) => {
        settled();
        // A lock service that refuses this page leaves it the only writer it knows of.
        if (error.name !== 'AbortError') return;
        holding = false;
        notice.show('writer', 'Another tab or window has taken the budget over: this one ' +
          'can open it but not save it.', [takeOverAction()]);
      });
    });
  }


  backupButton.addEventListener('click', async () => {
    const bytes = await readFile(backupName);
    if (bytes) notice.download(bytes, backupName);
    window.QuillfernFocus.handBack();
  });

  return {
    answers, load, refreshFile, readFile, storeFile, replaceBudget,
    refusedFile: (name) => refusedFiles.get(name),
  };
})();
