// The budget the person brings and the one they could lose. A BUDGET.DAT opened from the
// computer is read first by the program's own budget reading, apart from the stored budget, and
// takes that one's place only once the person agrees, the one replaced kept as BUDGET.BAK. The
// page asks before it is left while the sheet holds unsaved work, and the end screen offers the
// BUDGET.SAV the program kept when it ended with work unsaved.
'use strict';

window.quillfernBudget = (function () {
  const largestFile = 1024 * 1024;
  const scratchPath = '/scratch/OPENED.DAT';
  const recoveryName = 'BUDGET.SAV';
  // How the run ended for an unsaved budget (the program's RecoveryOutcome).
  const recovery = { notNeeded: 0, written: 1, failed: 2 };

  const storage = window.quillfernStorage;
  const notice = window.quillfernNotice;
  const budgetFile = QuillfernLayout.field('budget-file');
  const endedRecovery = document.getElementById('ended-recovery');

  let unkeptAtEnd = false;  // the run ended with unsaved work that BUDGET.SAV could not keep

  // What the program's reading of a budget makes of `bytes`: '' when they are one, else the
  // message of the error that stopped it.
  function budgetProblem(bytes) {
    if (!window.Module || !Module.calledRun) return 'Quillfern is still loading';
    FS.mkdirTree('/scratch');
    FS.writeFile(scratchPath, bytes);
    const path = Module._malloc(scratchPath.length + 1);
    try {
      // Called directly: the program may be waiting meanwhile, and this call does not wait.
      Module.stringToUTF8(scratchPath, path, scratchPath.length + 1);
      return Module.UTF8ToString(Module._quillfernCheckBudget(path));
    } finally {
      Module._free(path);
      FS.unlink(scratchPath);
    }
  }

  async function replaceStored(name, bytes) {
    const { answer, replaced } = await storage.replaceBudget(bytes);
    const backup = replaced
      ? ' The one it replaced is kept: "Download BUDGET.BAK" gives it.' : '';
    const texts = {
      [storage.answers.stored]: `${name} is now BUDGET.DAT: OPEN BUDGET reads it.${backup}`,
      [storage.answers.thisVisitOnly]: `${name} is BUDGET.DAT for this visit (the browser ` +
        `keeps nothing): OPEN BUDGET reads it.${backup}`,
      [storage.answers.heldElsewhere]: `${name} was not put in place: the budget is open in ` +
        'another tab or window, which keeps it. The stored BUDGET.DAT is unchanged.',
      [storage.answers.refused]: `${name} was not put in place: the browser did not store it. ` +
        'The stored BUDGET.DAT is unchanged.',
    };
    return texts[answer];
  }

  budgetFile.addEventListener('change', async () => {
    const file = budgetFile.files[0];
    budgetFile.value = '';
    if (!file) return;
    const refuse = (why) => notice.show('open',
      `${file.name} was not opened: ${why}. The stored BUDGET.DAT is unchanged.`);
    if (file.size > largestFile) {
      refuse(`it holds ${file.size} bytes, and a budget file is far smaller (at most 1 MiB ` +
        'is taken)');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (bytes.length === 0) {
      refuse('it is empty');
      return;
    }
    const problem = budgetProblem(bytes);
    if (problem !== '') {
      refuse(`it does not load as a budget (${problem})`);
      return;
    }
    notice.show('open', `${file.name} holds a budget. Put it in place of the stored ` +
      'BUDGET.DAT? The one it replaces stays downloadable as BUDGET.BAK.', [
      { label: 'Replace BUDGET.DAT', id: 'open-confirm', run: async () => {
        notice.show('open', await replaceStored(file.name, bytes));
      } },
      { label: 'Keep the stored one', id: 'open-cancel', run: () => notice.clear('open') },
    ]);
  });

  function button(label, id, run) {
    const made = document.createElement('button');
    made.type = 'button';
    made.id = id;
    made.textContent = label;
    made.addEventListener('click', run);
    return made;
  }

  // The end screen's word on the budget, from the program as its run ends.
  // `name`: the recovery file written, or the one refused (BUDGET.SAV, or BUDGETn.SAV when an
  // earlier one is kept).
  function runEnded(result, name, failure) {
    const kept = name || recoveryName;
    unkeptAtEnd = result === recovery.failed;
    endedRecovery.replaceChildren();
    endedRecovery.hidden = result === recovery.notNeeded;
    const message = document.createElement('p');
    endedRecovery.append(message);
    if (result === recovery.written) {
      message.textContent = `The budget had unsaved changes: they are kept in ${kept}.`;
      endedRecovery.append(
        button(`Download ${kept}`, 'download-recovery', async () => {
          const bytes = await storage.readFile(kept);
          if (bytes) notice.download(bytes, kept);
        }),
        button('Use it as BUDGET.DAT', 'use-recovery', async () => {
          const bytes = await storage.readFile(kept);
          message.textContent = bytes
            ? await replaceStored(kept, bytes)
            : `${kept} is no longer there.`;
        }));
    } else if (result === recovery.failed) {
      message.textContent = `The budget had unsaved changes, and ${kept} could not be ` +
        `kept (${failure}).`;
      if (storage.refusedFile(kept)) {
        endedRecovery.append(button(`Download ${kept}`, 'download-recovery',
          () => notice.download(storage.refusedFile(kept), kept)));
      }
    }
  }

  document.getElementById('start-again').addEventListener('click', () => {
    unkeptAtEnd = false;
  });

  // The browser asks before the page is closed or reloaded while work would be lost.
  window.addEventListener('beforeunload', (event) => {
    const running = window.Module && Module.calledRun && Module._quillfernUnsaved() !== 0;
    if (!running && !unkeptAtEnd) return;
    event.preventDefault();
    event.returnValue = '';
  });

  return { runEnded };
})();
