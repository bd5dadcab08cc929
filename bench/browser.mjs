// The web build's figures, each beside a yardstick measured in the same run, as JSON rows for
// bench/figures.sh: page load to the first frame (against a bare canvas page from the same kind of
// server), key press to the canvas updated (against the next animation frame, and with the
// screen's text for screen readers not written, which must cost the key nothing), the page's
// idle CPU at the main menu (against a blank page), and the gzipped size of what the site
// transfers.
// Usage: node bench/browser.mjs      (QUILLFERN_SITE names the built site; web/tests' npm ci first)
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { barePageHtml, serveBarePage } from './bare_page.mjs';
import { launchBrowser, serveSite, settle, site } from '../web/tests/harness.mjs';

const RUNS = 10;
const IDLE_SECONDS = 10;
// Windows of IDLE_SECONDS each, the median taken: other work on the machine makes one window
// noisy at these small figures.
const IDLE_WINDOWS = 3;
const rows = [];

function row(what, figure, yardstick, judgement, met) {
  rows.push([what, figure, yardstick, judgement, met === null ? '-' : met ? 'yes' : '**no**']);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const bare = await serveBarePage();

const server = await serveSite();
const browser = await launchBrowser();
try {
  const loads = [];
  const yardstickLoads = [];
  const answeredLoads = [];
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(bare.url);
    await page.waitForFunction(() => window.firstFrameAt !== undefined);
    yardstickLoads.push(await page.evaluate(() => window.firstFrameAt));
    // The same page answered by the browser driver instead of a server: no server's time in
    // it, the yardstick for figures taken that way.
    await page.route('**/answered.html', (route) =>
      route.fulfill({ contentType: 'text/html', body: barePageHtml }));
    await page.goto(`${server.url}answered.html`);
    await page.waitForFunction(() => window.firstFrameAt !== undefined);
    answeredLoads.push(await page.evaluate(() => window.firstFrameAt));
    await page.unroute('**/answered.html');
    await page.goto(`${server.url}index.html`);
    await page.waitForFunction(() => window.quillfern && window.quillfern.firstFrameAt !== null);
    loads.push(await page.evaluate(() => window.quillfern.firstFrameAt));
    await context.close();
  }
  const load = median(loads);
  const yardstickLoad = median(yardstickLoads);
  const answeredLoad = median(answeredLoads);
  row('page load to the first frame, browser (local server, first visit)', `${load.toFixed(0)} ms`,
    `${yardstickLoad.toFixed(0)} ms (a bare canvas page)`,
    `${(load / yardstickLoad).toFixed(2)} x; goal at most 2 x`, load <= 2 * yardstickLoad);
  row('page load to the first frame, browser, against the page answered by the driver',
    `${load.toFixed(0)} ms`, `${answeredLoad.toFixed(0)} ms (the bare canvas page, not served)`,
    `${(load / answeredLoad).toFixed(2)} x; goal at most 2 x`, load <= 2 * answeredLoad);

  // Key presses typed into the salary question, each timed from its keydown to the frame that
  // shows it; the yardstick is the next animation frame after the same keydown, the soonest any
  // page can show a key. The same again with the page's side of the screen's text left out, so
  // that what the text costs a key shows.
  const typeAndTime = async (withoutText) => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${server.url}index.html`);
    await settle(page);
    if (withoutText) {
      await page.evaluate(() => {
        QuillfernMirror.rowText = () => {};
      });
    }
    await page.keyboard.press('Shift');
    await settle(page);
    await page.keyboard.press('1');
    await settle(page);
    await page.evaluate(() => {
      window.nextFrameLatencies = [];
      window.addEventListener('keydown', () => {
        const down = performance.now();
        requestAnimationFrame(() => window.nextFrameLatencies.push(performance.now() - down));
      });
      window.quillfern.keyLatencies.length = 0;
    });
    for (let key = 0; key < 40; key += 1) {
      await page.keyboard.press(key % 2 === 0 ? '5' : 'Backspace');
      await settle(page);
    }
    const latencies = await page.evaluate(() => window.quillfern.keyLatencies);
    const yardsticks = await page.evaluate(() => window.nextFrameLatencies);
    await context.close();
    return { latency: median(latencies), yardstick: median(yardsticks) };
  };
  {
    const withText = await typeAndTime(false);
    const withoutText = await typeAndTime(true);
    row('key press to canvas updated, browser (line entry)', `${withText.latency.toFixed(1)} ms`,
      `${withText.yardstick.toFixed(1)} ms (the next animation frame)`,
      `${(withText.latency / withText.yardstick).toFixed(3)} x; goal at most 1.05 x`,
      withText.latency <= 1.05 * withText.yardstick);
    row('key press to canvas updated, browser, the screen\'s text not written',
      `${withoutText.latency.toFixed(1)} ms`,
      `${withoutText.yardstick.toFixed(1)} ms (the next animation frame)`,
      `${(withoutText.latency / withoutText.yardstick).toFixed(3)} x; the text must not add`,
      null);
  }

  // The idle main menu on the real clock: the time the page's main thread spends in tasks, as
  // the browser counts it, against the same browser showing a blank page. (The whole browser's
  // processes are not counted: headless Chromium's own upkeep outweighs any page.)
  {
    const idleCpu = async (url) => {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(url);
      if (url.includes('index.html')) {
        await settle(page);
        await page.keyboard.press('Shift');
        await settle(page);
      }
      const session = await context.newCDPSession(page);
      await session.send('Performance.enable');
      const taskSeconds = async () => (await session.send('Performance.getMetrics')).metrics
        .find((metric) => metric.name === 'TaskDuration').value;
      await page.waitForTimeout(1000);
      const shares = [];
      for (let pass = 0; pass < IDLE_WINDOWS; pass += 1) {
        const before = await taskSeconds();
        await page.waitForTimeout(IDLE_SECONDS * 1000);
        shares.push((100 * ((await taskSeconds()) - before)) / IDLE_SECONDS);
      }
      await context.close();
      return median(shares);
    };
    const blank = await idleCpu('about:blank');
    const menu = await idleCpu(`${server.url}index.html`);
    row('idle main menu, browser (the page\'s main thread)', `${menu.toFixed(3)} % of a core`,
      `${blank.toFixed(3)} % (a blank page)`, 'goal at most 0.15 %', menu <= 0.15);
  }
} finally {
  await browser.close();
  server.close();
  bare.stop();
}

// What a visit transfers: every file of the site, each compressed as a server would.
let gzipped = 0;
let plain = 0;
for (const name of readdirSync(site)) {
  const bytes = readFileSync(join(site, name));
  plain += bytes.length;
  gzipped += gzipSync(bytes, { level: 9 }).length;
}
row('site transferred, gzipped (program, page, font, help, icons, service worker)',
  `${(gzipped / 1024).toFixed(0)} KB`, `${(plain / 1024).toFixed(0)} KB (uncompressed)`,
  'goal at most 200 KB', gzipped <= 200 * 1024);

console.log(JSON.stringify(rows));
