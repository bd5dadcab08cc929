// Makes the README's picture of the page, docs/browser.png: a budget saved, printed and opened
// again, so the worksheet stands on the screen and the printout in its panel below.
// Usage (after building the site and the program): node screenshot.mjs [FILE]
import { resolve } from 'node:path';
import { launchBrowser, openPage, serveSite, typeKeys } from './harness.mjs';
import { negativeWeekAtMenu } from './sessions.mjs';

const file = resolve(process.argv[2] || new URL('../../docs/browser.png', import.meta.url).pathname);
const server = await serveSite();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 760, height: 1000 } });
  const page = await openPage(context, server.url);
  await typeKeys(page, `${negativeWeekAtMenu}342`);
  await page.screenshot({ path: file, fullPage: true });
  console.log(file);
} finally {
  await browser.close();
  server.close();
}
