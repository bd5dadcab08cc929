// The page for every screen, hand and reader: the picture whole and as large as the scale rule
// allows in small and large windows, text typed through an on-screen keyboard or an input method,
// the screen's text as the headless program dumps it, the page clean for accessibility checks,
// the way out of the screen for the keyboard, the browser's own keys left to it, and the site
// opened again offline.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  assertCanvasMatches, decodePng, headlessRun, launchPersistentBrowser, openPage,
  servedSiteAndBrowser, settle, typeKeys, withPage,
} from './harness.mjs';
import { negativeWeekAtMenu, saved } from './sessions.mjs';

const require = createRequire(import.meta.url);

const shared = servedSiteAndBrowser();

// A PNG of 8-bit RGB or RGBA, as screenshots are: a function from x, y to [red, green, blue].
function readScreenshot(bytes) {
  const { width, height, colourType, channels, pixels } = decodePng(bytes);
  if (colourType !== 2 && colourType !== 6) throw new Error('not an 8-bit RGB or RGBA PNG');
  const stride = width * channels;
  return {
    width,
    height,
    at: (x, y) => [...pixels.subarray(y * stride + x * channels, y * stride + x * channels + 3)],
  };
}

describe('the picture in any window', () => {
  // The whole CSS pixels per screen pixel the window allows, or the fraction that fills it.
  const windows = [
    { width: 390, height: 844, ratio: 3, fills: 'width' },
    { width: 390, height: 844, ratio: 1, fills: 'width' },
    { width: 600, height: 400, ratio: 1, fills: 'height' },
    { width: 600, height: 400, ratio: 2, fills: 'height' },
    { width: 1280, height: 720, ratio: 1, scale: 1 },
    { width: 1920, height: 960, ratio: 1, scale: 2 },
    { width: 1920, height: 960, ratio: 2, scale: 2 },
  ];
  for (const window of windows) {
    const name = `${window.width} x ${window.height} at ${window.ratio} device pixels a pixel`;
    test(`${name}: the whole screen shows, ${window.scale ? `at scale ${window.scale}`
      : `filling the ${window.fills}`}`, async () => {
      await withPage(shared, { viewport: { width: window.width, height: window.height },
        deviceScaleFactor: window.ratio }, async (page) => {
        const box = await page.evaluate(() => {
          const bounds = document.getElementById('screen').getBoundingClientRect();
          return { left: bounds.left, top: bounds.top, width: bounds.width,
            height: bounds.height };
        });
        assert.ok(box.left >= 0 && box.top >= 0, JSON.stringify(box));
        assert.ok(box.left + box.width <= window.width + 0.01, JSON.stringify(box));
        assert.ok(box.top + box.height <= window.height + 0.01, JSON.stringify(box));
        if (window.scale) {
          assert.equal(box.width, 640 * window.scale);
          assert.equal(box.height, 480 * window.scale);
        } else {
          // Within a device pixel of the side it fills, in the screen's 4:3 shape.
          const side = window.fills === 'width' ? box.width : box.height;
          assert.ok(Math.abs(side - window[window.fills]) <= 1 / window.ratio + 0.01,
            JSON.stringify(box));
          assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 4, JSON.stringify(box));
        }

        // In the screenshot the title screen's green frame spans the picture from edge to edge,
        // and no part of the picture lies outside the window.
        const shot = readScreenshot(await page.screenshot());
        const scale = box.width / 640;
        let left = Infinity;
        let right = -1;
        let top = Infinity;
        let bottom = -1;
        for (let y = 0; y < shot.height; y += 1) {
          for (let x = 0; x < shot.width; x += 1) {
            const [red, green, blue] = shot.at(x, y);
            if (green > 60 && red < green / 2 && blue < green / 2) {
              left = Math.min(left, x);
              right = Math.max(right, x);
              top = Math.min(top, y);
              bottom = Math.max(bottom, y);
            }
          }
        }
        const ratio = window.ratio;
        const slack = 8 * scale * ratio + 2;   // the frame stands a few pixels inside the edge
        assert.ok(left >= box.left * ratio - 1 && left <= box.left * ratio + slack, `left ${left}`);
        assert.ok(top >= box.top * ratio - 1 && top <= box.top * ratio + slack, `top ${top}`);
        assert.ok(right <= (box.left + box.width) * ratio && right >= (box.left + box.width) *
          ratio - slack, `right ${right}`);
        assert.ok(bottom <= (box.top + box.height) * ratio && bottom >= (box.top + box.height) *
          ratio - slack, `bottom ${bottom}`);

        // The controls are reachable: in the room left, or behind the one button for them.
        const controlsShown = await page.isVisible('#download-budget');
        const foldedShown = await page.isVisible('#show-controls');
        assert.ok(controlsShown || foldedShown);
        if (!controlsShown) {
          await page.click('#show-controls');
          assert.equal(await page.isVisible('#download-budget'), true);
        }
      });
    });
  }
});

describe('typing without key events', () => {
  // The same budget as the sessions' first lines, typed as a phone keyboard sends it: text
  // inserted, Enter from the row of on-screen keys.
  const typed = ['1', '1800', null, 'RENT', null, '1', null, '950', null, '0', null];
  const keys = '11800{Enter}RENT{Enter}1{Enter}950{Enter}0{Enter}';

  test('on a touch screen, text inserted into the typing field reaches the program', async () => {
    await withPage(shared, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true },
      async (page) => {
        assert.equal(await page.isVisible('#screen-keys'), true);
        await page.tap('#screen-area');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'type-in');
        assert.equal(await page.getAttribute('#type-in', 'inputmode'), 'text');
        for (const text of typed) {
          if (text === null) await page.tap('#screen-keys [data-key="Enter"]');
          else await page.keyboard.insertText(text);
          await settle(page);
        }
        assert.equal(await page.evaluate(() => document.activeElement.id), 'type-in');
        assert.equal(await page.inputValue('#type-in'), '');
        await assertCanvasMatches(page, headlessRun(keys));
      });
  });

  test('the Keyboard button brings the typing field on a desktop, and the on-screen keys edit',
    async () => {
      await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page) => {
        assert.equal(await page.isVisible('#screen-keys'), false);
        await page.click('#show-keyboard');
        assert.equal(await page.getAttribute('#show-keyboard', 'aria-pressed'), 'true');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'type-in');
        await page.keyboard.insertText('1');
        await settle(page);
        await page.keyboard.insertText('12');
        await settle(page);
        for (const key of ['Backspace', 'ArrowLeft', 'Insert', 'Delete']) {
          await page.click(`#screen-keys [data-key="${key}"]`);
          await settle(page);
        }
        await page.keyboard.insertText('34');
        await settle(page);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'type-in');
        await assertCanvasMatches(page, headlessRun('112{Backspace}{Left}{Ins}{Del}34'));
      });
    });

  test('an input method\'s composition is typed when it is committed', async () => {
    await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page, context) => {
      await page.click('#show-keyboard');
      await page.keyboard.insertText('1');
      await settle(page);
      const session = await context.newCDPSession(page);
      await session.send('Input.imeSetComposition', { text: 'caf', selectionStart: 3,
        selectionEnd: 3 });
      await session.send('Input.imeSetComposition', { text: 'café', selectionStart: 4,
        selectionEnd: 4 });
      await session.send('Input.insertText', { text: 'café' });
      await settle(page);
      assert.equal(await page.inputValue('#type-in'), '');
      await assertCanvasMatches(page, headlessRun('1café'));
    });
  });
});

// The headless program's --screen text after each step of `steps` (key scripts): one dump a step.
function headlessScreenTexts(steps) {
  return headlessRun(steps.join('{snap}'), { screenTexts: true }).screenTexts;
}

describe('the screen as text', () => {
  test('after each step of a session the text equals the headless --screen dump', async () => {
    // A step that ends at the main menu types a blank the menu drops, so that the headless run
    // draws the menu's date and time line before its snapshot, as the page has by then.
    const steps = ['', '{Shift} ', '1', '1800{Enter}', 'RENT{Enter}', '1{Enter}', '950{Enter}',
      '0{Enter}', '{Enter}', '0{Enter} ', '9', ' ', ' ', ' ', '  ', '1ABC{Enter}',
      '12{Backspace}{Left}9', '{Ctrl+Break}'];
    const expected = headlessScreenTexts(steps);
    assert.equal(expected.length, steps.length);
    await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page) => {
      for (let step = 0; step < steps.length; step += 1) {
        await typeKeys(page, steps[step]);
        assert.equal(await page.evaluate(() => QuillfernMirror.text()), expected[step],
          `after step ${step}: ${steps[step]}`);
      }
    });
  });

  test('the rows are in the accessibility tree that screen readers read', async () => {
    await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page, context) => {
      await typeKeys(page, '{Shift}1');
      const session = await context.newCDPSession(page);
      const { nodes } = await session.send('Accessibility.getFullAXTree');
      const texts = nodes.filter((node) => !node.ignored && node.role?.value === 'StaticText')
        .map((node) => node.name?.value);
      assert.ok(texts.includes('WEEKLY SALARY?'), JSON.stringify(texts));
      assert.ok(texts.includes('THIS PROGRAM WILL HELP YOU TO CREATE A WEEK TO WEEK BUDGET THAT'));
    });
  });

  test('a key\'s rows are read out politely, and the ticking clock is not', async () => {
    await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page) => {
      assert.equal(await page.getAttribute('#screen-news', 'aria-live'), 'polite');
      assert.match(await page.textContent('#screen-news'), /Press any key to continue/);
      await typeKeys(page, '{Shift}1');
      assert.match(await page.textContent('#screen-news'), /WEEKLY SALARY\?/);
      await typeKeys(page, '18');
      assert.equal(await page.textContent('#screen-news'), 'WEEKLY SALARY? 18');
    });
    // On the real clock the menu's time line changes every second: the text follows it, and
    // nothing is read out until a key is pressed.
    await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page) => {
      await page.keyboard.press('Shift');
      await settle(page);
      const told = await page.textContent('#screen-news');
      const before = await page.evaluate(() => QuillfernMirror.text());
      await page.waitForFunction((text) => QuillfernMirror.text() !== text, before,
        { timeout: 5000 });
      assert.equal(await page.textContent('#screen-news'), told);
    }, { realClock: true });
  });
});

describe('the page for keyboard and screen-reader users', () => {
  async function assertNoViolations(page, where) {
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const result = await page.evaluate(() => axe.run(document));
    assert.deepEqual(result.violations.map((violation) =>
      `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`), [],
    where);
  }

  test('axe-core finds no violations on the title, the worksheet, the printout and the end',
    async () => {
      await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page) => {
        await assertNoViolations(page, 'the title screen');
        await typeKeys(page, `${negativeWeekAtMenu}4`);
        await assertNoViolations(page, 'the printout shown');
        await page.click('#show-keyboard');
        await assertNoViolations(page, 'the on-screen keys shown');
        await typeKeys(page, '0');
        await assertNoViolations(page, 'the end of the program');
      });
      await withPage(shared, { viewport: { width: 600, height: 400 } }, async (page) => {
        await page.click('#show-controls');
        await assertNoViolations(page, 'the folded controls opened');
      });
    });

  test('F6 moves from the screen to the controls and back; Tab in the screen is the program\'s',
    async () => {
      await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page) => {
        const focused = () => page.evaluate(() => document.activeElement.id);
        assert.equal(await focused(), 'screen');
        assert.match(await page.textContent('#focus-hint'), /F6/);
        await typeKeys(page, '{Shift}1{Tab}');
        assert.equal(await focused(), 'screen');
        await page.keyboard.press('F6');
        assert.equal(await focused(), 'download-budget');
        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'open-budget');
        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'show-keyboard');
        // Keys at a control are the control's: Enter presses it and the program does not see it.
        await page.keyboard.press('Shift+Tab');
        await page.keyboard.press('Shift+Tab');
        // The budget is read afresh from the browser's storage before the control answers.
        await page.keyboard.press('Enter');
        await page.waitForFunction(
          () => /no BUDGET\.DAT/.test(document.getElementById('status').textContent));
        // A control that has acted hands the keys back to the screen, as F6 does.
        assert.equal(await focused(), 'screen');
        await page.keyboard.press('F6');
        assert.equal(await focused(), 'download-budget');
        await page.keyboard.press('F6');
        assert.equal(await focused(), 'screen');
        await assertCanvasMatches(page, headlessRun('{Shift}1{Tab}'));
      });
    });

  test('every control has a name and the canvas says how to leave it', async () => {
    await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page) => {
      const unnamed = await page.evaluate(() => [...document.querySelectorAll('button')]
        .filter((button) => !(button.getAttribute('aria-label') || button.textContent.trim()))
        .map((button) => button.outerHTML));
      assert.deepEqual(unnamed, []);
      assert.equal(await page.getAttribute('#screen', 'aria-describedby'), 'focus-hint');
    });
  });
});

describe('the browser\'s own keys', () => {
  // Records, after the page has had each key, whether its default was stopped.
  async function watchDefaults(page) {
    await page.evaluate(() => {
      window.stopped = [];
      window.addEventListener('keydown', (event) => {
        if (!['Control', 'Meta', 'Shift'].includes(event.key)) {
          window.stopped.push(`${event.key}:${event.defaultPrevented}`);
        }
      });
    });
  }

  test('zoom and Meta combinations are neither stopped nor typed', async () => {
    await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page) => {
      await typeKeys(page, '{Shift}112');
      await watchDefaults(page);
      const browserKeys = ['Control+Minus', 'Control+Equal', 'Control+Shift+Equal', 'Control+0',
        'Control+NumpadAdd', 'Control+NumpadSubtract', 'Meta+r', 'Meta+c', 'Meta+ArrowLeft',
        'Meta+Enter', 'Meta+Shift+z', 'Meta+1'];
      for (const key of browserKeys) {
        await page.keyboard.press(key);
        await settle(page);
      }
      const stopped = await page.evaluate(() => window.stopped);
      assert.equal(stopped.length, browserKeys.length);
      assert.deepEqual(stopped.filter((entry) => entry.endsWith(':true')), []);
      await assertCanvasMatches(page, headlessRun('{Shift}112'));
      // The program's own keys are still stopped.
      await page.keyboard.press('3');
      await page.keyboard.press('Control+a');
      assert.deepEqual((await page.evaluate(() => window.stopped)).slice(-2),
        ['3:true', 'a:true']);
    });
  });

  test('Ctrl+C copies text selected in the printout, and is the program\'s otherwise',
    async () => {
      await withPage(shared, { viewport: { width: 1280, height: 900 } }, async (page) => {
        await typeKeys(page, `${negativeWeekAtMenu}4{Shift}1`);
        await watchDefaults(page);
        await page.evaluate(() => {
          const range = document.createRange();
          range.selectNodeContents(document.getElementById('printout'));
          window.getSelection().removeAllRanges();
          window.getSelection().addRange(range);
        });
        await page.keyboard.press('Control+c');
        await settle(page);
        const screen = headlessRun(`${negativeWeekAtMenu}4{Shift}1`);
        await assertCanvasMatches(page, screen);
        await page.evaluate(() => window.getSelection().removeAllRanges());
        await page.keyboard.press('Control+c');
        await settle(page);
        assert.deepEqual(await page.evaluate(() => window.stopped), ['c:false', 'c:true']);
      });
    });
});

describe('the first screen before the stored budget is read', () => {
  test('OPEN BUDGET typed at once waits for the stored budget and shows it', async () => {
    const expected = headlessRun('{Shift}2', { budget: headlessRun(saved).budget });
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 720 } });
    try {
      const first = await openPage(context, shared.server.url);
      await typeKeys(first, saved);
      await first.close();
      // Every opening of the browser's database is held back a second, as on a slow disk: the
      // title screen shows meanwhile, and the keys are typed before the budget is read.
      await context.addInitScript(() => {
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function (...names) {
          const factory = this;
          const held = { onupgradeneeded: null, onsuccess: null, onerror: null, real: null,
            get result() { return held.real.result; }, get error() { return held.real.error; } };
          setTimeout(() => {
            held.real = open.apply(factory, names);
            for (const name of ['onupgradeneeded', 'onsuccess', 'onerror']) {
              held.real[name] = (event) => held[name] && held[name].call(held.real, event);
            }
          }, 1000);
          return held;
        };
      });
      const page = await openPage(context, shared.server.url);
      assert.equal(await page.evaluate(() => Module.page.filesLoaded()), false);
      await typeKeys(page, '{Shift}2');
      await assertCanvasMatches(page, expected);
      assert.deepEqual(page.failures, []);
    } finally {
      await context.close();
    }
  });
});

describe('installed and offline', () => {
  test('the page can be installed as an app', async () => {
    // A browser profile of its own: a private context cannot install anything.
    const profile = mkdtempSync(join(tmpdir(), 'quillfern-profile-'));
    const context = await launchPersistentBrowser(profile);
    try {
      const page = await openPage(context, shared.server.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const session = await context.newCDPSession(page);
      const manifest = await session.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      assert.deepEqual(page.failures, []);
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  test('a reload offline opens the program with its stored budget', async () => {
    const expected = headlessRun('{Shift}2', { budget: headlessRun(saved).budget });
    await withPage(shared, { viewport: { width: 1280, height: 720 } }, async (page, context) => {
      // The service worker has taken its copy of the site and answers the page.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await typeKeys(page, saved);
      await context.setOffline(true);
      await page.reload();
      await settle(page);
      await typeKeys(page, '{Shift}2');
      await assertCanvasMatches(page, expected);
      await context.setOffline(false);
    });
  });
});
