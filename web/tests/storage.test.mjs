// The budget kept in the browser when the browser will not keep it, when a file brought from
// the computer is no budget, when the page is closed with work unsaved, when the program ends
// and keeps it in BUDGET.SAV, and when two tabs hold it: screens and bytes against the headless
// program where it shows the same, the page's notices where the browser differs.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  assertCanvasMatches, canvasIndices, headlessRun, openBudgetFile, openPage, screenText,
  servedSiteAndBrowser, settle, typeKeys, withPage,
} from './harness.mjs';
import { negativeWeek, negativeWeekAtMenu, saved } from './sessions.mjs';

const shared = servedSiteAndBrowser();

const pageSize = { viewport: { width: 800, height: 900 } };

async function canvasText(page) {
  return screenText(await canvasIndices(page, headlessRun('').screen.palette));
}

const noticeText = (page, kind) =>
  page.textContent(`#notice .notice-item[data-kind="${kind}"]`);

async function downloaded(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

// The files of the working directory as the program sees them.
const workingFiles = (page) => page.evaluate(() => FS.readdir('/budget'));

const savedBudget = () => headlessRun(saved).budget;

describe('a browser that will not keep the budget', () => {
  const faults = [
    {
      name: 'its quota at one byte',
      reason: /its storage for this site is full/,
      beforeLoad: async (page) => {
        const session = await page.context().newCDPSession(page);
        await session.send('Storage.overrideQuotaForOrigin',
          { origin: shared.server.url.replace(/\/$/, ''), quotaSize: 1 });
      },
    },
    {
      name: 'site data blocked',
      reason: /site data is blocked/,
      beforeLoad: (page) => page.addInitScript(() => {
        IDBFactory.prototype.open = () => {
          throw new DOMException('The user denied permission to access the database.',
            'SecurityError');
        };
      }),
    },
    {
      name: 'no indexedDB at all',
      reason: /site data is blocked/,
      beforeLoad: (page) => page.addInitScript(() => {
        delete window.indexedDB;
      }),
    },
  ];

  for (const fault of faults) {
    test(`with ${fault.name}: the notice says so at load, SAVE BUDGET reports Disk full and ` +
      'offers the sheet, and the program goes on', async () => {
      await withPage(shared, pageSize, async (page) => {
        await assertCanvasMatches(page, headlessRun(''));
        await page.waitForSelector('#notice .notice-item[data-kind="storage"]');
        const said = await noticeText(page, 'storage');
        assert.match(said, /not keeping/);
        assert.match(said, fault.reason);
        assert.match(said, /"Download BUDGET\.DAT"/);

        // Before any OPEN BUDGET the refused save is the fatal report.
        await typeKeys(page, saved);
        const report = await canvasText(page);
        assert.match(report, /Disk full/);
        assert.match(report, /Hit any key to return to system/);
        assert.equal(await noticeText(page, 'save').then((text) => /Disk full/.test(text)), true);
        const sheet = await downloaded(page, '#refused-budget-dat');
        assert.deepEqual(sheet, { name: 'BUDGET.DAT', bytes: savedBudget() });
        assert.deepEqual((await workingFiles(page)).filter((name) => name.startsWith('BUDGET')),
          []);

        // The key prompt still takes its key, and the end offers what BUDGET.SAV would hold.
        await typeKeys(page, 'x');
        assert.equal(await page.evaluate(() => window.quillfern.endedWith), 0);
        assert.match(await page.textContent('#ended-recovery'), /could not be kept.*Disk full/);
        assert.deepEqual(await downloaded(page, '#download-recovery'),
          { name: 'BUDGET.SAV', bytes: savedBudget() });
      }, { beforeLoad: fault.beforeLoad });
    });
  }

  test('after OPEN BUDGET a refused save comes back to the menu, as a full disk does', async () => {
    const keys = `{Shift}2${negativeWeekAtMenu.slice('{Shift}'.length)}3 `;
    await withPage(shared, pageSize, async (page) => {
      await typeKeys(page, keys);
      await assertCanvasMatches(page, headlessRun(keys, { diskFull: true }));
      const menu = await canvasText(page);
      assert.match(menu, /SAVE BUDGET failed: Disk full/);
      assert.match(menu, /BUDGET\.DAT is as it was; the sheet is not saved\./);
      assert.match(await noticeText(page, 'save'), /Disk full/);
      await typeKeys(page, '1');
      await assertCanvasMatches(page, headlessRun(`${keys}1`, { diskFull: true }));
    }, { beforeLoad: faults[0].beforeLoad });
  });
});

describe('a browser with little room left', () => {
  test('the notice says so at load, and SAVE BUDGET still keeps the budget', async () => {
    await withPage(shared, pageSize, async (page) => {
      await page.waitForSelector('#notice .notice-item[data-kind="storage"]');
      assert.match(await noticeText(page, 'storage'), /little room left/);
      await typeKeys(page, saved);
      assert.equal(await page.isVisible('#notice .notice-item[data-kind="save"]'), false);
      await page.reload();
      await settle(page);
      await typeKeys(page, '{Shift}2');
      await assertCanvasMatches(page, headlessRun('{Shift}2', { budget: savedBudget() }));
    }, {
      // Chromium's estimate leaves an overridden quota out, so the estimate itself is set.
      beforeLoad: (page) => page.addInitScript(() => {
        StorageManager.prototype.estimate = async () => ({ quota: 80000, usage: 75000 });
      }),
    });
  });
});

describe('a browser whose storage fills after a save', () => {
  test('a refused save keeps the stored budget as it was and leaves no temporary file',
    async () => {
      await withPage(shared, pageSize, async (page) => {
        await typeKeys(page, saved);
        // Chromium lets an origin that already has a database write a few more bytes past an
        // overridden quota, so a full storage is its refusal of every write.
        await page.addInitScript(() => {
          IDBObjectStore.prototype.put = () => {
            throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
          };
        });
        await page.reload();
        await settle(page);
        await typeKeys(page, '{Shift}216{Enter}1234567{Enter}0{Enter}3');
        assert.match(await noticeText(page, 'save'), /storage for this site is full/);
        assert.deepEqual(await workingFiles(page).then((names) => names.filter(
          (name) => name.startsWith('BUDGET'))), ['BUDGET.DAT']);
        assert.deepEqual((await downloaded(page, '#download-budget')).bytes, savedBudget());
        await typeKeys(page, '2');
        await assertCanvasMatches(page, headlessRun('{Shift}2', { budget: savedBudget() }));
      });
    });
});

// A pseudo-random byte sequence, the same every run.
function randomBytes(length) {
  const bytes = Buffer.alloc(length);
  let state = 0x2545F491;
  for (let index = 0; index < length; index += 1) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    bytes[index] = state & 0xFF;
  }
  return bytes;
}

describe('a BUDGET.DAT opened from the computer', () => {
  const whole = Buffer.from('"RENT",400,0,0,0\r\n' + '"",0,0,0,0\r\n'.repeat(14) + '650\r\n',
    'latin1');
  const refused = [
    { name: 'random bytes', bytes: randomBytes(4096), why: /does not load as a budget/ },
    { name: 'an empty file', bytes: Buffer.alloc(0), why: /empty/ },
    { name: 'a letter', bytes: Buffer.from('Dear Sir,\r\nplease find enclosed\r\n'),
      why: /does not load as a budget \(Input past end of file\)/ },
    { name: 'a budget padded past 1 MiB', bytes: Buffer.concat([whole,
      Buffer.alloc(1024 * 1024, ' ')]), why: /bytes, and a budget file is far smaller/ },
  ];
  for (const file of refused) {
    test(`${file.name} is refused and the stored budget stays`, async () => {
      await withPage(shared, pageSize, async (page) => {
        await typeKeys(page, saved);
        await page.setInputFiles('#budget-file',
          { name: 'chosen.dat', mimeType: 'application/octet-stream', buffer: file.bytes });
        await page.waitForSelector('#notice .notice-item[data-kind="open"]');
        const text = await noticeText(page, 'open');
        assert.match(text, /chosen\.dat was not opened/);
        assert.match(text, file.why);
        assert.match(text, /stored BUDGET\.DAT is unchanged/);
        assert.equal(await page.isVisible('#open-confirm'), false);
        assert.deepEqual(await downloaded(page, '#download-budget'),
          { name: 'BUDGET.DAT', bytes: savedBudget() });
        await typeKeys(page, '2');
        await assertCanvasMatches(page, headlessRun('{Shift}2', { budget: savedBudget() }));
      });
    });
  }

  test('a budget replaces the stored one only when agreed, and the one replaced stays as ' +
    'BUDGET.BAK', async () => {
    await withPage(shared, pageSize, async (page) => {
      await typeKeys(page, saved);
      assert.equal(await page.isVisible('#download-backup'), false);
      await page.setInputFiles('#budget-file',
        { name: 'rent.dat', mimeType: 'application/octet-stream', buffer: whole });
      assert.match(await noticeText(page, 'open'), /holds a budget.*BUDGET\.BAK/);
      await page.click('#open-cancel');
      assert.deepEqual((await downloaded(page, '#download-budget')).bytes, savedBudget());

      await openBudgetFile(page, whole, 'rent.dat');
      assert.deepEqual((await downloaded(page, '#download-budget')).bytes, whole);
      assert.deepEqual(await downloaded(page, '#download-backup'),
        { name: 'BUDGET.BAK', bytes: savedBudget() });
      await typeKeys(page, '2');
      await assertCanvasMatches(page, headlessRun('{Shift}2', { budget: whole }));

      await page.reload();
      await settle(page);
      assert.deepEqual((await downloaded(page, '#download-backup')).bytes, savedBudget());
    });
  });
});

describe('unsaved work', () => {
  // Whether closing the page brings up the browser's question (then answered "leave"), or the
  // page just closes.
  async function asksBeforeClosing(page) {
    const asked = new Promise((resolve) => {
      page.once('dialog', async (dialog) => {
        resolve(dialog.type());
        await dialog.accept();
      });
      page.once('close', () => resolve(null));
    });
    await page.close({ runBeforeUnload: true });
    return asked;
  }

  const cases = [
    { name: 'nothing typed', keys: '{Shift} ', asks: null },
    { name: 'a budget being entered', keys: negativeWeek, asks: 'beforeunload' },
    { name: 'a budget entered and back at the menu', keys: negativeWeekAtMenu,
      asks: 'beforeunload' },
    { name: 'a budget saved', keys: saved, asks: null },
    { name: 'a budget opened and not changed', keys: `${saved}20{Enter}`, asks: null },
    { name: 'a budget opened and changed', keys: `${saved}216{Enter}2000{Enter}`,
      asks: 'beforeunload' },
  ];
  for (const { name, keys, asks } of cases) {
    test(`closing the page with ${name} ${asks ? 'asks first' : 'asks nothing'}`, async () => {
      await withPage(shared, pageSize, async (page) => {
        await typeKeys(page, keys);
        assert.equal(await asksBeforeClosing(page), asks);
      });
    });
  }

  test('the end after a break keeps the sheet in BUDGET.SAV, to download or use as BUDGET.DAT',
    async () => {
      await withPage(shared, pageSize, async (page) => {
        await typeKeys(page, `${negativeWeek}{Ctrl+Break}x`);
        assert.equal(await page.isVisible('#ended-recovery'), true);
        assert.match(await page.textContent('#ended-recovery'), /kept in BUDGET\.SAV/);
        assert.deepEqual(await downloaded(page, '#download-recovery'),
          { name: 'BUDGET.SAV', bytes: savedBudget() });
        await page.click('#use-recovery');
        await page.waitForFunction(
          () => /is now BUDGET\.DAT/.test(document.getElementById('ended-recovery').textContent));
        assert.deepEqual((await downloaded(page, '#download-budget')).bytes, savedBudget());
        await page.click('#start-again');
        await settle(page);
        await typeKeys(page, '{Shift}2');
        await assertCanvasMatches(page, headlessRun('{Shift}2', { budget: savedBudget() }));
      });
    });

  test('the end after a break with nothing unsaved names no BUDGET.SAV', async () => {
    await withPage(shared, pageSize, async (page) => {
      await typeKeys(page, '{Shift}1{Ctrl+Break}x');
      assert.equal(await page.isVisible('#ended'), true);
      assert.equal(await page.isVisible('#ended-recovery'), false);
    });
  });
});

describe('two tabs of one browser', () => {
  test('the second says the budget is open elsewhere, reads what the first saves, saves only ' +
    'once it has taken the budget over', async () => {
    const context = await shared.browser.newContext(pageSize);
    // A tab in the background draws its frames once a second: the one typed in is brought
    // to the front.
    const typeIn = async (page, keys) => {
      await page.bringToFront();
      await typeKeys(page, keys);
    };
    try {
      const first = await openPage(context, shared.server.url);
      const second = await openPage(context, shared.server.url);
      await second.waitForSelector('#notice .notice-item[data-kind="writer"]');
      assert.match(await noticeText(second, 'writer'), /open in another tab/);
      assert.equal(await first.isVisible('#notice .notice-item[data-kind="writer"]'), false);

      // OPEN BUDGET in the second reads what the first saved after both were loaded.
      await typeIn(first, saved);
      await typeIn(second, '{Shift}2');
      await assertCanvasMatches(second, headlessRun('{Shift}2', { budget: savedBudget() }));

      // Its own save is refused as a file another program holds, and the menu comes back.
      const change = '16{Enter}2000{Enter}0{Enter}3';
      await typeIn(second, change);
      assert.match(await noticeText(second, 'save'), /Permission denied/);
      assert.deepEqual((await downloaded(second, '#refused-budget-dat')).bytes,
        headlessRun(`{Shift}2${change}`, { budget: savedBudget() }).budget);

      // Taken over, the second saves and the first reads it; the first's saves are refused.
      await second.click('#take-over');
      await first.waitForSelector('#notice .notice-item[data-kind="writer"]');
      assert.match(await noticeText(first, 'writer'), /taken the budget over/);
      await typeIn(second, '3');
      const changed = headlessRun(`{Shift}2${change}`, { budget: savedBudget() }).budget;
      assert.deepEqual((await downloaded(second, '#download-budget')).bytes, changed);
      await typeIn(first, '2');
      await assertCanvasMatches(first, headlessRun('{Shift}2', { budget: changed }));
      await typeIn(first, '0{Enter}3');
      assert.match(await noticeText(first, 'save'), /Permission denied/);
      assert.deepEqual([...first.failures, ...second.failures], []);
    } finally {
      await context.close();
    }
  });

  test('a recovery file the first keeps at its end is not replaced by the second\'s',
    async () => {
      const context = await shared.browser.newContext(pageSize);
      try {
        const first = await openPage(context, shared.server.url);
        const second = await openPage(context, shared.server.url);
        await first.bringToFront();
        await typeKeys(first, `${negativeWeekAtMenu}0`);
        assert.match(await first.textContent('#ended-recovery'), /kept in BUDGET\.SAV/);

        const raised = `${negativeWeek}16{Enter}2000{Enter}0{Enter}`;
        await second.bringToFront();
        await second.click('#take-over');
        await typeKeys(second, `${raised}0`);
        assert.match(await second.textContent('#ended-recovery'), /kept in BUDGET1\.SAV/);
        assert.deepEqual(await downloaded(second, '#download-recovery'),
          { name: 'BUDGET1.SAV', bytes: headlessRun(`${raised}3`).budget });
        const kept = await second.evaluate(
          async () => [...await window.quillfernStorage.readFile('BUDGET.SAV')]);
        assert.deepEqual(Buffer.from(kept), savedBudget());
        assert.deepEqual([...first.failures, ...second.failures], []);
      } finally {
        await context.close();
      }
    });
});
