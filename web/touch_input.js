// Typing without a keyboard: on a touch screen, or when the person asks for it with the
// "Keyboard" button, a typing field over the screen takes the focus, so the device's on-screen
// keyboard comes up. Its text, which phone keyboards and input methods send without key events
// (beforeinput's insertText, or a whole composition at its end), is typed into the program as
// characters; the field itself stays empty. A row of on-screen keys gives the keys such
// keyboards lack: Enter, Esc, Backspace, the arrows, Ins and Del.
'use strict';

window.QuillfernTouch = (function () {
  const typeIn = QuillfernLayout.field('type-in');
  const toggle = document.getElementById('show-keyboard');
  const screenKeys = document.getElementById('screen-keys');
  const touchScreen = (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
    navigator.maxTouchPoints > 0;

  let keys = null;   // the page's { sendKey(code, key), typeText(text) }, once the program runs
  let composing = false;

  function setOn(on) {
    // The screen keys change the controls' size, and so where the screen goes; as the page
    // starts they mostly stay hidden, and the screen keeps the place it was just given.
    const changes = typeIn.hidden === on;
    typeIn.hidden = !on;
    screenKeys.hidden = !on;
    toggle.setAttribute('aria-pressed', String(on));
    if (changes) window.QuillfernLayout.fitScreen();
  }

  function typed(text) {
    if (!keys || !text) return;
    // A line break in pasted or dictated text is the Enter key.
    text.split(/\r\n|\r|\n/).forEach((part, index) => {
      if (index > 0) keys.sendKey('Enter', 'Enter');
      if (part) keys.typeText(part);
    });
  }

  typeIn.addEventListener('beforeinput', (event) => {
    if (!keys) return;
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
      case 'insertFromPaste':
      case 'insertFromDrop':
        if (event.isComposing || composing) return;  // comes whole at the composition's end
        event.preventDefault();
        typed(event.data !== null ? event.data
          : event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        event.preventDefault();
        keys.sendKey('Enter', 'Enter');
        break;
      case 'deleteContentBackward':
        if (composing) return;
        event.preventDefault();
        keys.sendKey('Backspace', 'Backspace');
        break;
      case 'deleteContentForward':
        if (composing) return;
        event.preventDefault();
        keys.sendKey('Delete', 'Delete');
        break;
      default:
        break;
    }
  });
  typeIn.addEventListener('compositionstart', () => {
    composing = true;
  });
  typeIn.addEventListener('compositionend', (event) => {
    composing = false;
    typed(event.data);
    typeIn.value = '';
  });
  // Whatever the field kept (a browser that does not let its input be stopped) is typed and
  // taken away.
  typeIn.addEventListener('input', () => {
    if (composing || typeIn.value === '') return;
    typed(typeIn.value);
    typeIn.value = '';
  });

  for (const button of screenKeys.querySelectorAll('button[data-key]')) {
    // Pressing a key must not take the focus from the typing field, or the on-screen keyboard
    // would go away.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      if (keys) keys.sendKey(button.dataset.code, button.dataset.key);
    });
  }

  toggle.addEventListener('click', () => {
    const on = typeIn.hidden;
    setOn(on);
    if (on) typeIn.focus();
  });

  setOn(touchScreen);

  return {
    start(pageKeys) {
      keys = pageKeys;
    },
    // The element that takes the program's keys: the typing field while it is shown.
    screenElement: (canvas) => (typeIn.hidden ? canvas : typeIn),
    isTypingField: (element) => element === typeIn,
  };
})();
