// The web build's figures, each beside a yardstick measured in the same run, as JSON rows for
// bench/figures.sh: page load to the first frame, key press to the canvas updated, the page's
// idle CPU at the main menu, and the gzipped size of what the site transfers.
// Usage: node bench/browser.mjs      (QUILLFERN_SITE names the built site; web/tests' npm ci first)
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, serveSite, settle, site } from '../web/tests/harness.mjs';

const RUNS = 10;
const IDLE_SECONDS = 10;
const rows = [];

function row(what, figure, yardstick, judgement, met) {
  rows.push([what, figure, yardstick, judgement, met === null ? '-' : met ? 'yes' : '**no**']);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serveSite();
const browser = await launchBrowser();
try {
  // A page with nothing but a canvas filled at its first animation frame: the least a page that
  // shows a screen costs from the same server and browser.
  const yardstickPage = '<!DOCTYPE html><canvas id=c width=640 height=480></canvas><script>' +
    'requestAnimationFrame(()=>{const x=document.getElementById("c").getContext("2d");' +
    'x.fillRect(0,0,640,480);window.firstFrameAt=performance.now();});</script>';

  const loads = [];
  const yardstickLoads = [];
  for (let run = 0; run < RUNS; run += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.route('**/yardstick.html', (route) =>
      route.fulfill({ contentType: 'text/html', body: yardstickPage }));
    await page.goto(`${server.url}yardstick.html`);
    await page.waitForFunction(() => window.firstFrameAt !== undefined);
    yardstickLoads.push(await page.evaluate(() => window.firstFrameAt));
    await page.goto(`${server.url}index.html`);
    await page.waitForFunction(() => window.quillfern && window.quillfern.firstFrameAt !== null);
    loads.push(await page.evaluate(() => window.quillfern.firstFrameAt));
    await context.close();
  }
  const load = median(loads);
  const yardstickLoad = median(yardstickLoads);
  row('page load to the first frame, browser (local server)', `${load.toFixed(0)} ms`,
    `${yardstickLoad.toFixed(0)} ms (a bare canvas page)`, 'goal < 300 ms', load < 300);

  // Key presses typed into the salary question, each timed from its keydown to the frame that
  // shows it; the yardstick is the next animation frame after the same keydown, the soonest any
  // page can show a key.
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${server.url}index.html`);
    await settle(page);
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
    const latency = median(latencies);
    row('key press to canvas updated, browser (line entry)', `${latency.toFixed(1)} ms`,
      `${median(yardsticks).toFixed(1)} ms (the next animation frame)`, 'goal < 16.7 ms',
      latency < 16.7);
    await context.close();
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
      const before = await taskSeconds();
      await page.waitForTimeout(IDLE_SECONDS * 1000);
      const used = (await taskSeconds()) - before;
      await context.close();
      return (100 * used) / IDLE_SECONDS;
    };
    const blank = await idleCpu('about:blank');
    const menu = await idleCpu(`${server.url}index.html`);
    row('idle main menu, browser (the page\'s main thread)', `${menu.toFixed(3)} % of a core`,
      `${blank.toFixed(3)} % (a blank page)`, 'goal < 0.5 %', menu < 0.5);
  }
} finally {
  await browser.close();
  server.close();
}

// What a visit transfers: every file of the site, each compressed as a server would.
let gzipped = 0;
let plain = 0;
for (const name of readdirSync(site)) {
  const bytes = readFileSync(join(site, name));
  plain += bytes.length;
  gzipped += gzipSync(bytes, { level: 9 }).length;
}
row('site transferred, gzipped (program, page, font and help)', `${(gzipped / 1024).toFixed(0)} KB`,
  `${(plain / 1024).toFixed(0)} KB (uncompressed)`, 'goal < 600 KB', gzipped < 600 * 1024);

console.log(JSON.stringify(rows));
