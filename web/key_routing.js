// Which keys go to the program, and the way out of the screen for the keyboard. The program takes
// the keys while the screen (or its typing field) has the focus; the page's controls keep theirs,
// so Tab, Enter and Space work there as on any page. F6 moves the focus from the screen to the
// controls and back: Tab is one of the program's keys, so it cannot be the way out. A control or
// a notice's button that has acted hands the keys back to the screen, as F6 does. Ctrl+C with
// text selected outside the screen (in the printout) copies it, as the browser would.
'use strict';

window.QuillfernFocus = (function () {
  const canvas = document.getElementById('screen');
  const area = document.getElementById('screen-area');
  const controls = document.getElementById('controls');
  const ended = document.getElementById('ended');

  function screenElement() {
    return window.QuillfernTouch ? window.QuillfernTouch.screenElement(canvas) : canvas;
  }

  function screenHasFocus() {
    const active = document.activeElement;
    return active === null || active === document.body || active === document.documentElement ||
      active === canvas || (window.QuillfernTouch && window.QuillfernTouch.isTypingField(active));
  }

  function focusScreen() {
    // The folded controls open over the screen; they fold again when the screen is typed to.
    const unfold = document.getElementById('show-controls');
    if (unfold && !unfold.hidden && controls.classList.contains('open')) unfold.click();
    screenElement().focus();
  }

  // Once the program has ended the end's own buttons keep the focus: there is no screen to type to.
  function handBack() {
    if (ended.hidden) focusScreen();
  }

  function focusControls() {
    const unfold = document.getElementById('show-controls');
    if (unfold && !unfold.hidden && !controls.classList.contains('open')) {
      unfold.click();
      return;
    }
    const first = [...controls.querySelectorAll('button, input, [tabindex]')]
      .find((element) => !element.hidden && element.offsetParent !== null && !element.disabled &&
        element.type !== 'file');
    if (first) first.focus();
  }

  function copiesSelection(event) {
    if (!event.ctrlKey || event.altKey || event.metaKey) return false;
    if (event.key !== 'c' && event.key !== 'C' && event.code !== 'KeyC') return false;
    const selection = window.getSelection();
    if (!selection || selection.isCollapsed || String(selection) === '') return false;
    return !area.contains(selection.anchorNode) || !area.contains(selection.focusNode);
  }

  return {
    // Whether the key goes to the program; F6 is acted on here.
    forProgram(event) {
      if (event.key === 'F6' && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        if (screenHasFocus()) focusControls();
        else focusScreen();
        return false;
      }
      if (!screenHasFocus()) return false;
      return !copiesSelection(event);
    },
    focusScreen,
    handBack,
  };
})();
