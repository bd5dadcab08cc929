// The screen as text, for screen readers: the 80 x 30 grid's rows as the program gives them
// (each changed row's text, as the headless --screen dump writes it), kept in step with the
// canvas, and a polite live region that reads out what a key brought: the rows it changed, the
// prompt row among them. What changes without a key (the menu's clock every second) is kept in
// the rows but not read out, so a listener is not talked over while the menu waits.
// The rows are the canvas's fallback content: screen readers read it as the canvas's own, and
// the browser lays none of it out, so the clock's row changing every second costs no layout.
'use strict';

window.QuillfernMirror = (function () {
  const rowCount = 30;
  const rowsElement = document.getElementById('screen-text');
  const news = document.getElementById('screen-news');

  const rows = [];
  for (let row = 0; row < rowCount; row += 1) {
    const line = document.createElement('div');
    rows.push(line.appendChild(document.createTextNode('')));
    rowsElement.appendChild(line);
  }
  const texts = new Array(rowCount).fill('');
  const pending = new Map();   // row (from 0) -> text, not yet in the page
  let changedSinceKey = new Set();
  let keyAwaitingNews = true;  // the first screen is read out as if a key had brought it

  // Written in the animation frame that draws the canvas, after it, so the text costs no frame
  // of its own and never holds up the drawing of a key.
  function apply() {
    for (const [row, text] of pending) rows[row].data = text;
    pending.clear();
  }

  function tell() {
    const lines = [...changedSinceKey].sort((a, b) => a - b).map((row) => texts[row].trim())
      .filter((text) => text !== '');
    changedSinceKey = new Set();
    if (lines.length === 0) return;
    // The same words again are still news: the region is emptied first so it is read again.
    news.textContent = '';
    news.textContent = lines.join('\n');
  }

  return {
    // Row `row` (from 1) now reads `text`.
    rowText(row, text) {
      const index = row - 1;
      if (texts[index] === text) return;
      texts[index] = text;
      pending.set(index, text);
      changedSinceKey.add(index);
    },
    // The canvas showed a frame: its text follows.
    frameDrawn() {
      if (pending.size !== 0) apply();
    },
    keyPressed() {
      if (!keyAwaitingNews) changedSinceKey = new Set();
      keyAwaitingNews = true;
    },
    // The program waits for a key or has ended: what the last key brought is complete.
    programWaits() {
      if (!keyAwaitingNews) return;
      keyAwaitingNews = false;
      tell();
    },
    settled: () => pending.size === 0,
    // The rows as the page shows them, one line each, as the --screen dump writes them.
    text: () => rows.map((line) => line.data + '\n').join(''),
  };
})();
