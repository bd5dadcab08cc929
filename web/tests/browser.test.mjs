// The program in headless Chromium against the headless program on the same keys and clock:
// every screen pixel for pixel, the budget file kept in the browser across a reload and
// downloaded byte for byte, and the printout panel against the printed bytes.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  assertCanvasMatches, headlessRun, openBudgetFile, openPage, servedSiteAndBrowser, settle,
  typeKeys,
} from './harness.mjs';
import { negativeWeekAtMenu, saved, sessions } from './sessions.mjs';

const shared = servedSiteAndBrowser();

// A page of its own, with nothing kept from another test.
async function freshPage(options) {
  const context = await shared.browser.newContext({ viewport: { width: 800, height: 720 } });
  return { context, page: await openPage(context, shared.server.url, options) };
}

describe('the canvas shows what the headless program shows', () => {
  for (const session of sessions) {
    test(session.name, async () => {
      const expected = headlessRun(session.keys);
      const { context, page } = await freshPage();
      try {
        await typeKeys(page, session.keys);
        await assertCanvasMatches(page, expected, session.compilerDependentCell);
        assert.deepEqual(page.failures, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the budget is kept in the browser', () => {
  test('after SAVE BUDGET and a reload, OPEN BUDGET shows the same sheet', async () => {
    const headlessSave = headlessRun(saved);
    const expected = headlessRun('{Shift}2', { budget: headlessSave.budget });
    const { context, page } = await freshPage();
    try {
      await typeKeys(page, saved);
      await page.reload();
      await settle(page);
      await typeKeys(page, '{Shift}2');
      await assertCanvasMatches(page, expected);
    } finally {
      await context.close();
    }
  });

  test('Download BUDGET.DAT gives the bytes a headless SAVE BUDGET writes', async () => {
    const expected = headlessRun(saved);
    const { context, page } = await freshPage();
    try {
      await typeKeys(page, saved);
      const [download] = await Promise.all([page.waitForEvent('download'),
        page.click('#download-budget')]);
      assert.equal(download.suggestedFilename(), 'BUDGET.DAT');
      assert.deepEqual(readFileSync(await download.path()), expected.budget);
    } finally {
      await context.close();
    }
  });

  test('a BUDGET.DAT opened from the computer is what OPEN BUDGET reads', async () => {
    // Code page 437 letters and signs in the descriptions, as a file from the PC would have.
    const budget = Buffer.from(
      '"CAF\x82",12.5,0,0,0\r\n"\x9C SAVINGS \xB1",0,25,0,0\r\n' +
      '"",0,0,0,0\r\n'.repeat(13) + '300\r\n', 'latin1');
    const expected = headlessRun('{Shift}2', { budget });
    const { context, page } = await freshPage();
    try {
      await openBudgetFile(page, budget, 'budget.dat');
      await typeKeys(page, '{Shift}2');
      await assertCanvasMatches(page, expected);
    } finally {
      await context.close();
    }
  });
});

describe('the printout panel', () => {
  test('shows and downloads what a headless PRINT BUDGET prints', async () => {
    const keys = `${negativeWeekAtMenu}4`;
    const expected = headlessRun(keys);
    const { context, page } = await freshPage();
    try {
      await typeKeys(page, keys);
      assert.equal(await page.isVisible('#printout-panel'), true);
      const text = await page.textContent('#printout');
      assert.equal(text, expected.printout.toString('latin1').replace(/\r\n/g, '\n'));
      const [download] = await Promise.all([page.waitForEvent('download'),
        page.click('#download-printout')]);
      assert.deepEqual(readFileSync(await download.path()), expected.printout);
    } finally {
      await context.close();
    }
  });

  test('shows code page 437 as the characters the screen draws', async () => {
    const budget = Buffer.from('"CAF\x82 \xB1\xDB",1,2,3,4\r\n' + '"",0,0,0,0\r\n'.repeat(14) +
      '10\r\n', 'latin1');
    const { context, page } = await freshPage();
    try {
      await openBudgetFile(page, budget);
      await typeKeys(page, '{Shift}20{Enter}4');
      assert.match(await page.textContent('#printout'), /^CAFé ▒█ {8}1/m);
    } finally {
      await context.close();
    }
  });
});

describe('the end of the program', () => {
  const endings = [
    { name: 'choice 0', keys: '{Shift}0' },
    { name: 'a fatal report and its key', keys: '{Shift}1100{Enter}A{Enter}1{Enter}3E38{Enter}0{Enter}B{Enter}1{Enter}3E38{Enter}x' },
    { name: '*Break* and its key', keys: '{Shift}1{Ctrl+Break}x' },
  ];
  for (const ending of endings) {
    test(`after ${ending.name} the page says so and starts the program again`, async () => {
      const { context, page } = await freshPage();
      try {
        await typeKeys(page, ending.keys);
        assert.equal(await page.evaluate(() => window.quillfern.endedWith), 0);
        assert.equal(await page.isVisible('#ended'), true);
        assert.match(await page.textContent('#ended-message'), /has ended/);
        await page.click('#start-again');
        await settle(page);
        assert.equal(await page.isVisible('#ended'), false);
        await assertCanvasMatches(page, headlessRun(''));
      } finally {
        await context.close();
      }
    });
  }
});
