// The notice beside the screen: what the page has to tell about the budget and its storage,
// each with the buttons that act on it. A notice of one kind replaces the one before it of that
// kind (the storage, the writing tab, the last save, the file opened); the rest stay. A button
// that has acted gives the keys back to the screen, so the program takes the next one typed.
'use strict';

window.quillfernNotice = (function () {
  const area = document.getElementById('notice');
  const shown = new Map();

  // `actions`: { label, run, id } each; a notice with none can be dismissed.
  function show(kind, text, actions = []) {
    clear(kind);
    const item = document.createElement('div');
    item.className = 'notice-item';
    item.dataset.kind = kind;
    const message = document.createElement('p');
    message.textContent = text;
    item.append(message);
    const buttons = actions.length > 0 ? actions
      : [{ label: 'Dismiss', run: () => clear(kind) }];
    for (const action of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = action.label;
      if (action.id) button.id = action.id;
      button.addEventListener('click', async () => {
        try {
          await action.run();
        } finally {
          window.QuillfernFocus.handBack();
        }
      });
      item.append(button);
    }
    area.append(item);
    shown.set(kind, item);
    area.hidden = false;
  }

  function clear(kind) {
    const item = shown.get(kind);
    if (!item) return;
    item.remove();
    shown.delete(kind);
    area.hidden = shown.size === 0;
  }

  // The bytes as a file the browser downloads.
  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  return { show, clear, download };
})();
