// Where a first visit's time goes, up to the program's first frame: first visits of the site
// alternating with the bare canvas page of bench/browser.mjs (each in a context of its own, both
// served by Python's HTTP server), the page's own start milestones and when its files arrived,
// medians; then a few first visits traced by Chromium, the renderer main thread's tasks up to the
// first frame summed by what they did, medians. Tracing slows the page down, so the traced
// figures show the shares, the untraced ones the times.
// Usage: node bench/browser_start.mjs [visits] [traced visits]
//        (QUILLFERN_SITE names the built site; web/tests' npm ci first)
import { loadavg } from 'node:os';
import { serveBarePage } from './bare_page.mjs';
import { launchBrowser, serveSite } from '../web/tests/harness.mjs';

const visits = Number(process.argv[2] || 15);
const tracedVisits = Number(process.argv[3] || 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const bare = await serveBarePage();

// The page's milestones and the arrival of its files, in the order of a start.
async function visitSite(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.quillfern && window.quillfern.firstFrameAt !== null);
  return page.evaluate(() => {
    const files = performance.getEntriesByType('resource')
      .filter((entry) => new URL(entry.name).origin === location.origin);
    const milestones = window.quillfern.startMilestones;
    return {
      'the page asked for': 0,
      'the page\'s text arrived': performance.getEntriesByType('navigation')[0].responseEnd,
      'all its files arrived': Math.max(...files.map((entry) => entry.responseEnd)),
      'the page\'s script runs': milestones.pageScript,
      'the program compiled': milestones.programCompiled,
      'the runtime ready': milestones.runtimeReady,
      'the first screen handed over': milestones.firstScreen,
      'the first frame drawn': window.quillfern.firstFrameAt,
    };
  });
}

// The renderer main thread's time from the navigation to the first frame: the outermost events
// of the kinds below, and the rest of each task by what the task did. When the program is
// compiled before the glue has run, its start runs within the glue's evaluation and counts as
// the glue's: the two are best read together.
const script = (name) => (event) => event.name === 'EvaluateScript' && name.test(url(event));
const kinds = [
  ['the page\'s first script', script(/index\.html$/)],
  ['the page\'s script', script(/page\.js$/)],
  ['the emscripten glue', script(/quillfern\.js$/)],
  ['the program\'s start', (event) => /^wasm\.|^RunMicrotasks$|^FunctionCall$/.test(event.name)],
  ['rendering', (event) => event.name === 'ProxyMain::BeginMainFrame'],
];
// What the rest of a task is, by an event within it.
const taskKinds = [
  ['the navigation', (event) => event.name === 'DocumentLoader::CommitNavigation'],
  ['the program\'s bytes taken in',
    (event) => /^wasm\.(OnBytesReceived|FinishStreaming)/.test(event.name)],
  ['the style sheet', (event) => event.name === 'ParseAuthorStyleSheet'],
  ['HTML parsing', (event) => event.name === 'ParseHTML'],
];
function url(event) {
  const data = event.args && event.args.data;
  return (data && data.url) || '';
}

function mainThreadShares(trace, firstFrameAt) {
  const events = JSON.parse(trace).traceEvents;
  const start = events.find((event) => event.name === 'navigationStart' &&
    /index\.html/.test(JSON.stringify(event.args)));
  const onMain = events.filter((event) => event.pid === start.pid && event.tid === start.tid &&
    event.ph === 'X')
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const end = start.ts + firstFrameAt * 1000;
  const shares = new Map([...[...kinds, ...taskKinds].map(([kind]) => [kind, 0]), ['other', 0],
    ['idle', 0]]);
  const add = (kind, microseconds) => shares.set(kind, shares.get(kind) + microseconds / 1000);
  let busy = 0;
  for (let index = 0; index < onMain.length; index += 1) {
    const task = onMain[index];
    const taskEnd = Math.min(task.ts + task.dur, end);
    let inner = index + 1;
    for (; inner < onMain.length && onMain[inner].ts < task.ts + task.dur; inner += 1);
    if (task.ts < start.ts || task.ts >= end) {
      index = inner - 1;
      continue;
    }
    let rest = taskKinds.length;
    let counted = 0;
    let coveredUntil = task.ts;
    for (let within = index + 1; within < inner; within += 1) {
      const event = onMain[within];
      const restKind = taskKinds.findIndex(([, matches]) => matches(event));
      if (restKind >= 0 && restKind < rest) rest = restKind;
      if (event.ts < coveredUntil || event.ts >= taskEnd) continue;
      const kind = kinds.find(([, matches]) => matches(event));
      if (!kind) continue;
      const length = Math.min(event.ts + event.dur, taskEnd) - event.ts;
      add(kind[0], length);
      counted += length;
      coveredUntil = event.ts + event.dur;
    }
    add(rest < taskKinds.length ? taskKinds[rest][0] : 'other', taskEnd - task.ts - counted);
    busy += (taskEnd - task.ts) / 1000;
    index = inner - 1;
  }
  shares.set('idle', firstFrameAt - busy);
  return shares;
}

const server = await serveSite();
const browser = await launchBrowser();
try {
  const yardsticks = [];
  const milestones = {};
  const loads = [];
  for (let visit = 0; visit < visits; visit += 1) {
    for (const which of visit % 2 === 0 ? ['yardstick', 'site'] : ['site', 'yardstick']) {
      const context = await browser.newContext();
      const page = await context.newPage();
      if (which === 'yardstick') {
        await page.goto(bare.url);
        await page.waitForFunction(() => window.firstFrameAt !== undefined);
        yardsticks.push(await page.evaluate(() => window.firstFrameAt));
      } else {
        for (const [name, at] of Object.entries(await visitSite(page, `${server.url}index.html`))) {
          (milestones[name] ||= []).push(at);
        }
      }
      await context.close();
    }
    loads.push(loadavg()[0]);
  }
  console.log(`${visits} first visits of each, load average ${Math.min(...loads).toFixed(1)} to ` +
    `${Math.max(...loads).toFixed(1)}; medians in ms since the page was asked for:`);
  for (const [name, at] of Object.entries(milestones)) {
    console.log(`  ${median(at).toFixed(1).padStart(6)}  ${name}`);
  }
  const frame = median(milestones['the first frame drawn']);
  const yardstick = median(yardsticks);
  console.log(`  ${yardstick.toFixed(1).padStart(6)}  the bare canvas page's first frame ` +
    `(${(frame / yardstick).toFixed(2)} x)`);

  const traced = [];
  for (let visit = 0; visit < tracedVisits; visit += 1) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await browser.startTracing(page, { categories: ['devtools.timeline', 'v8.wasm', 'loading',
      'toplevel', 'cc', 'blink.user_timing', 'v8.execute'] });
    const { 'the first frame drawn': firstFrameAt } =
      await visitSite(page, `${server.url}index.html`);
    traced.push({ firstFrameAt, shares: mainThreadShares((await browser.stopTracing()).toString(),
      firstFrameAt) });
    await context.close();
  }
  if (traced.length > 0) {
    console.log(`${traced.length} traced first visits, first frame at ` +
      `${median(traced.map((visit) => visit.firstFrameAt)).toFixed(1)} ms; the renderer main ` +
      'thread until then, medians in ms:');
    for (const kind of traced[0].shares.keys()) {
      console.log(`  ${median(traced.map((visit) => visit.shares.get(kind))).toFixed(1)
        .padStart(6)}  ${kind}`);
    }
  }
} finally {
  await browser.close();
  server.close();
  bare.stop();
}
