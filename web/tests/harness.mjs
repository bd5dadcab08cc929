// What the browser tests and benchmarks share: the site served on the loopback address, Debian's
// Chromium driven headless, keys typed as real key events from the key-script notation, the
// canvas read back, and the headless program run on the same keys for the screens, files and
// printouts to compare with.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, copyFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = resolve(process.env.QUILLFERN_SITE || join(root, 'build-web/site'));
export const program = resolve(process.env.QUILLFERN_BINARY || join(root, 'build/quillfern'));
export const clock = '2002-03-04T10:15:42.00';

// Python's HTTP server on a free port of 127.0.0.1, serving the site.
export async function serveSite() {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
    { cwd: site, stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((found, failed) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /port (\d+)/.exec(text);
      if (match) found(Number(match[1]));
    });
    server.on('exit', () => failed(new Error('the HTTP server did not start')));
  });
  return { url: `http://127.0.0.1:${port}/`, close: () => server.kill() };
}

// Chromium refuses to run as root inside its sandbox; CI runs as root.
function browserOptions() {
  const asRoot = process.getuid && process.getuid() === 0;
  return {
    executablePath: process.env.QUILLFERN_CHROMIUM || '/usr/bin/chromium',
    args: asRoot ? ['--no-sandbox'] : [],
  };
}

export function launchBrowser() {
  return chromium.launch(browserOptions());
}

// A browser with a profile kept in `directory`, as a person's is, not a private one.
export function launchPersistentBrowser(directory) {
  return chromium.launchPersistentContext(directory, browserOptions());
}

// Opens the page with the standing clock and waits for the program's first wait;
// `options.beforeLoad(page)` runs before the page is loaded.
export async function openPage(context, url, options = {}) {
  const page = await context.newPage();
  const failures = [];
  page.on('pageerror', (error) => failures.push(error.message));
  page.failures = failures;
  if (options.beforeLoad) await options.beforeLoad(page);
  await page.goto(`${url}index.html${options.realClock ? '' : `?clock=${clock}`}`);
  await settle(page);
  return page;
}

export async function settle(page) {
  await page.waitForFunction(() => window.quillfern && window.quillfern.settled(), null,
    { timeout: 10000 });
}

// The key-script names and what Playwright calls the same keys.
const named = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', 'Shift+Tab': 'Shift+Tab', Backspace: 'Backspace',
  Del: 'Delete', Ins: 'Insert', Home: 'Home', End: 'End', Left: 'ArrowLeft',
  Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown', PgUp: 'PageUp', PgDn: 'PageDown',
  Shift: 'Shift', 'Ctrl+Break': 'Control+Pause',
};

// The keys of a key script (the subset the sessions use), one press each.
export function keysOf(script) {
  const keys = [];
  for (let index = 0; index < script.length;) {
    if (script[index] === '{') {
      const end = script.indexOf('}', index);
      const name = script.slice(index + 1, end);
      let key = named[name];
      if (!key && /^F\d+$/.test(name)) key = name;
      if (!key && /^Ctrl\+[A-Z]$/.test(name)) key = `Control+${name.slice(5).toLowerCase()}`;
      if (!key) throw new Error(`no key for {${name}}`);
      keys.push(key);
      index = end + 1;
    } else {
      keys.push(script[index] === ' ' ? 'Space' : script[index]);
      index += 1;
    }
  }
  return keys;
}

// Types the script as real key events, each once the program is waiting for it, as the headless
// program presses a scripted key when the program reads the keyboard with nothing waiting.
export async function typeKeys(page, script) {
  for (const key of keysOf(script)) {
    await page.keyboard.press(key);
    await settle(page);
  }
}

// The canvas as one palette index a pixel ('?' for a colour not in `palette`).
export async function canvasIndices(page, palette) {
  return page.evaluate((colours) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const index = new Map(colours.map((rgb, n) => [rgb.join(','), n.toString(16)]));
    let text = '';
    for (let pixel = 0; pixel < data.length; pixel += 4) {
      text += index.get(`${data[pixel]},${data[pixel + 1]},${data[pixel + 2]}`) || '?';
    }
    return text;
  }, palette);
}

// A PNG of 8 bits a sample, its filters undone: its size, its colour type, its palette (for a
// palette image), its channels a pixel and its pixels' bytes.
export function decodePng(bytes) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let bitDepth = 0;
  let colourType = -1;
  const palette = [];
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      bitDepth = body[8];
      colourType = body[9];
    } else if (type === 'PLTE') {
      for (let n = 0; n < length; n += 3) palette.push([body[n], body[n + 1], body[n + 2]]);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType];
  if (bitDepth !== 8 || !channels) throw new Error('not a PNG of 8 bits a sample');
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x += 1) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][filter];
      pixels[y * stride + x] = (value + predictor) & 0xFF;
    }
  }
  return { width, height, colourType, channels, palette, pixels };
}

// An 8-bit palette PNG, as the headless --png writes (a file's name, or its bytes): its palette
// and one index a pixel.
export function readPalettePng(file) {
  const png = decodePng(typeof file === 'string' ? readFileSync(file) : file);
  if (png.colourType !== 3) throw new Error(`${file}: not an 8-bit palette PNG`);
  let text = '';
  for (const pixel of png.pixels) text += pixel.toString(16);
  return { width: png.width, height: png.height, palette: png.palette, indices: text };
}

function paeth(left, up, corner) {
  const estimate = left + up - corner;
  const toLeft = Math.abs(estimate - left);
  const toUp = Math.abs(estimate - up);
  const toCorner = Math.abs(estimate - corner);
  if (toLeft <= toUp && toLeft <= toCorner) return left;
  return toUp <= toCorner ? up : corner;
}

// Where two screens of palette indices first differ, and in how many pixels; null when equal.
export function screenDifference(actual, expected) {
  if (actual === expected) return null;
  let count = 0;
  let first = -1;
  for (let pixel = 0; pixel < Math.max(actual.length, expected.length); pixel += 1) {
    if (actual[pixel] !== expected[pixel]) {
      count += 1;
      if (first < 0) first = pixel;
    }
  }
  return `${count} pixels differ, the first at x ${first % 640}, y ${Math.floor(first / 640)}`;
}

// The headless program on `keys` with the standing clock, in a scratch directory holding the help
// text and, when given, a BUDGET.DAT: its last screen, the BUDGET.DAT it leaves and what it
// printed. With `screenTexts`, also the --screen dump of each {snap} and of the last screen, as
// 30 lines of text each. With `diskFull` the system lets no file of the program grow, as a full
// disk refuses every byte (the program ignores the signal that would say so and reports Disk
// full); the screen then comes through a pipe, which no file-size limit stops (the driver's own
// standard output is a socket, which cannot be opened by name), and no dump can be written.
export function headlessRun(keys, { budget, diskFull = false, screenTexts = false } = {}) {
  const directory = mkdtempSync(join(tmpdir(), 'quillfern-browser-'));
  try {
    copyFileSync(join(site, 'READAT.TXT'), join(directory, 'READAT.TXT'));
    if (budget) writeFileSync(join(directory, 'BUDGET.DAT'), budget);
    const environment = { ...process.env };
    delete environment.COMSPEC;
    const options = ['--display=headless', '--keys=-', `--clock=${clock}`,
      `--png=${diskFull ? '/dev/stdout' : 'screen.png'}`, '--printer=printout.prn',
      ...(screenTexts ? ['--screen=screen.txt'] : [])];
    const run = diskFull
      ? spawnSync('bash', ['-c', 'ulimit -f 0 && "$0" "$@" | cat; exit "${PIPESTATUS[0]}"',
        program, ...options],
        { cwd: directory, input: keys, env: environment, maxBuffer: 1 << 24 })
      : spawnSync(program, options, { cwd: directory, input: keys, env: environment });
    if (run.status !== 0 && run.status !== 3) {
      throw new Error(`the headless program ended with status ${run.status}: ${run.stderr}`);
    }
    const read = (name) => {
      try {
        return readFileSync(join(directory, name));
      } catch {
        return null;
      }
    };
    const result = { screen: readPalettePng(diskFull ? run.stdout : join(directory, 'screen.png')),
      budget: read('BUDGET.DAT'),
      printout: read('printout.prn') };
    if (screenTexts) {
      const lines = read('screen.txt').toString('utf8').split('\n');
      result.screenTexts = [];
      for (let start = 0; start + 30 <= lines.length; start += 30) {
        result.screenTexts.push(lines.slice(start, start + 30).map((line) => `${line}\n`).join(''));
      }
    }
    return result;
  } finally {
    rmSync(directory, { recursive: true, force: true });
  }
}

// The text of a screen of palette indices, read back through the console font: one line a row,
// '?' for a cell that is no glyph in one colour on black. Failure messages show it.
export function screenText(indices) {
  const font = readFileSync(join(site, 'default8x16.psf'));
  const glyphs = new Map();
  for (let code = 255; code >= 0; code -= 1) {
    glyphs.set(font.subarray(4 + 16 * code, 4 + 16 * (code + 1)).toString('hex'), code);
  }
  const lines = [];
  for (let row = 0; row < 30; row += 1) {
    let line = '';
    for (let column = 0; column < 80; column += 1) {
      const bits = Buffer.alloc(16);
      let colour = null;
      let mixed = false;
      for (let y = 0; y < 16; y += 1) {
        for (let x = 0; x < 8; x += 1) {
          const pixel = indices[(row * 16 + y) * 640 + column * 8 + x];
          if (pixel === '0') continue;
          bits[y] |= 0x80 >> x;
          if (colour !== null && colour !== pixel) mixed = true;
          colour = pixel;
        }
      }
      const code = glyphs.get(bits.toString('hex'));
      line += mixed || code === undefined ? '?' : code >= 32 && code < 127 ? String.fromCharCode(code) : code === 0 ? ' ' : '?';
    }
    lines.push(line.trimEnd());
  }
  return lines.join('\n');
}

// Gives the page `budget` through "Open a BUDGET.DAT…" as the file `name` and agrees to put it
// in place of the stored one.
export async function openBudgetFile(page, budget, name = 'BUDGET.DAT') {
  await page.setInputFiles('#budget-file',
    { name, mimeType: 'application/octet-stream', buffer: budget });
  await page.click('#open-confirm');
  await page.waitForFunction(
    () => /is now BUDGET\.DAT/.test(document.getElementById('notice').textContent));
}

// The site served and a browser launched for the tests of one file, both closed after them;
// `server` and `browser` are there once the tests begin.
export function servedSiteAndBrowser() {
  const shared = {};
  before(async () => {
    shared.server = await serveSite();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// Runs `act(page, context)` on a page of a context of its own, with nothing kept from another
// test, and asks that the page reported no failure.
export async function withPage(shared, contextOptions, act, pageOptions) {
  const context = await shared.browser.newContext(contextOptions);
  try {
    const page = await openPage(context, shared.server.url, pageOptions);
    await act(page, context);
    assert.deepEqual(page.failures, []);
  } finally {
    await context.close();
  }
}

// The canvas against the headless program's last screen, pixel for pixel. A cell the two
// builds may draw differently (`compilerDependentCell`, row and column from 1) must show a
// hexadecimal digit.
export async function assertCanvasMatches(page, expected, compilerDependentCell) {
  const actual = await canvasIndices(page, expected.screen.palette);
  let wanted = expected.screen.indices;
  if (compilerDependentCell) {
    const { row, column } = compilerDependentCell;
    const digit = screenText(actual).split('\n')[row - 1][column - 1];
    assert.match(digit, /^[0-9A-F]$/);
    for (let y = (row - 1) * 16; y < row * 16; y += 1) {
      const start = y * 640 + (column - 1) * 8;
      wanted = wanted.slice(0, start) + actual.slice(start, start + 8) + wanted.slice(start + 8);
    }
  }
  const difference = screenDifference(actual, wanted);
  assert.equal(difference, null,
    `${difference}\nthe canvas:\n${screenText(actual)}\nthe headless screen:\n${screenText(wanted)}`);
}

