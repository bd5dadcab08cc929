// Where the screen and the page's controls go. The screen takes the whole window to choose its
// size, as the desktop window does: the largest whole number of device pixels per screen pixel
// that fits, and below one CSS pixel per screen pixel it shrinks smoothly to fill the width or
// the height. The controls then take the room that is left: below the screen, beside it, or,
// where neither has room, folded into one button in a corner that opens them over the screen.
// So the controls never cost the screen a scale.
'use strict';

window.QuillfernLayout = (function () {
  const width = 640;
  const height = 480;
  const gap = 8;
  const besideWidth = 232;
  const foldedSize = 44;
  // The height below the screen that has always held the controls in one or two rows, beside
  // the gaps: where there is that much, the controls go below the screen once they are shown.
  const startingRoom = 120;

  const area = document.getElementById('screen-area');
  const canvas = document.getElementById('screen');
  const controls = document.getElementById('controls');
  const main = document.querySelector('main');

  // The button that stands for the controls where they have no room of their own.
  const unfold = document.createElement('button');
  unfold.type = 'button';
  unfold.id = 'show-controls';
  unfold.textContent = '☰';
  unfold.setAttribute('aria-label', 'Controls');
  unfold.setAttribute('aria-expanded', 'false');
  unfold.setAttribute('aria-controls', 'controls');
  unfold.hidden = true;
  main.insertBefore(unfold, controls);
  unfold.addEventListener('click', () => {
    const open = controls.classList.toggle('open');
    unfold.setAttribute('aria-expanded', String(open));
    if (open) {
      const first = controls.querySelector('button:not([hidden]), input:not([hidden])');
      if (first) first.focus();
    }
  });

  // CSS pixels per screen pixel for a window of `roomWidth` x `roomHeight` CSS pixels at
  // `ratio` device pixels per CSS pixel.
  function pictureScale(roomWidth, roomHeight, ratio) {
    const fit = Math.min(roomWidth / width, roomHeight / height);
    if (fit < 1) return fit;
    return Math.max(Math.floor(fit), Math.floor(fit * ratio + 1e-9) / ratio);
  }

  // A CSS length on the device's pixel grid, so the picture's edges and pixels stay sharp.
  function snapped(length, ratio) {
    return Math.round(length * ratio) / ratio;
  }

  function placeControls(mode) {
    controls.classList.remove('below', 'beside', 'folded');
    controls.classList.add(mode);
    controls.style.left = controls.style.top = controls.style.width = '';
  }

  let current = null;
  let starting = main.classList.contains('starting');

  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = document.documentElement.clientWidth || window.innerWidth;
    const roomHeight = window.innerHeight;
    const scale = pictureScale(roomWidth, roomHeight, ratio);
    const pictureWidth = scale >= 1 ? width * scale : snapped(width * scale, ratio);
    const pictureHeight = scale >= 1 ? height * scale : snapped(height * scale, ratio);
    canvas.style.width = pictureWidth + 'px';
    canvas.style.height = pictureHeight + 'px';
    // Each screen pixel at least a device pixel: nearest pixels keep it sharp; fewer, and an
    // average keeps the thin lines and the letters from dropping out.
    canvas.classList.toggle('smooth', scale * ratio < 1);

    let mode;
    let left;
    let top;
    let stageHeight = roomHeight;
    if (starting) {
      // The controls are not laid out yet: the screen goes where it goes with the controls
      // below it, and is kept out of sight where they may not fit below and would move it.
      left = (roomWidth - pictureWidth) / 2;
      top = Math.min(gap, (roomHeight - pictureHeight - gap) / 2);
      area.style.visibility = roomHeight - pictureHeight >= startingRoom ? '' : 'hidden';
      area.style.left = snapped(left, ratio) + 'px';
      area.style.top = snapped(top, ratio) + 'px';
      current = null;
      return;
    }
    area.style.visibility = '';
    placeControls('below');
    controls.style.width = Math.min(roomWidth - 2 * gap, Math.max(pictureWidth, 320)) + 'px';
    const belowHeight = controls.offsetHeight;
    if (roomHeight - pictureHeight >= belowHeight + 2 * gap) {
      mode = 'below';
      left = (roomWidth - pictureWidth) / 2;
      top = Math.min(gap, (roomHeight - pictureHeight - belowHeight - gap) / 2);
      const barWidth = controls.offsetWidth;
      controls.style.left = snapped((roomWidth - barWidth) / 2, ratio) + 'px';
      controls.style.top = snapped(top + pictureHeight + gap, ratio) + 'px';
      stageHeight = Math.ceil(top + pictureHeight + gap + belowHeight + gap);
    } else {
      placeControls('beside');
      controls.style.width = besideWidth + 'px';
      if (roomWidth - pictureWidth >= besideWidth + 2 * gap &&
          controls.offsetHeight <= roomHeight - 2 * gap) {
        mode = 'beside';
        left = (roomWidth - pictureWidth - besideWidth - gap) / 2;
        top = (roomHeight - pictureHeight) / 2;
        controls.style.left = snapped(left + pictureWidth + gap, ratio) + 'px';
        controls.style.top = snapped((roomHeight - controls.offsetHeight) / 2, ratio) + 'px';
      } else {
        mode = 'folded';
        placeControls('folded');
        // The picture moves aside for the button where the window leaves room for it.
        const spare = roomWidth - pictureWidth;
        left = spare >= foldedSize ? Math.min(spare / 2, spare - foldedSize) : spare / 2;
        top = (roomHeight - pictureHeight) / 2;
      }
    }
    unfold.hidden = mode !== 'folded';
    if (mode !== 'folded') {
      controls.classList.remove('open');
      unfold.setAttribute('aria-expanded', 'false');
    }
    area.style.left = snapped(left, ratio) + 'px';
    area.style.top = snapped(top, ratio) + 'px';
    main.style.paddingTop = stageHeight + 'px';
    current = { mode, scale, left: snapped(left, ratio), top: snapped(top, ratio),
      width: pictureWidth, height: pictureHeight };
  }

  let fitRequested = false;
  function requestFit() {
    if (fitRequested) return;
    fitRequested = true;
    requestAnimationFrame(() => {
      fitRequested = false;
      fitScreen();
    });
  }

  window.addEventListener('resize', fitScreen);
  // The controls change size as notices and buttons come and go.
  if (window.ResizeObserver) {
    let lastSize = '';
    new ResizeObserver(() => {
      const size = `${controls.offsetWidth}x${controls.offsetHeight}`;
      if (size !== lastSize) {
        lastSize = size;
        requestFit();
      }
    }).observe(controls);
  }
  fitScreen();

  // The page's form fields, the typing field and the file chooser, are put in place with the
  // controls. As its parsing ends the browser looks through the page's fields for its form
  // filling, which with fields there costs it a layout and about 2 ms; when the parsing ends
  // after the program's start, that would come between the first screen and its frame.
  function placeFields() {
    for (const template of document.querySelectorAll('template.later-field')) {
      template.replaceWith(template.content);
    }
  }

  return {
    fitScreen,
    // The program's first screen is drawn (or the page has something to say): the controls are
    // laid out and placed.
    showControls() {
      if (!starting) return;
      starting = false;
      placeFields();
      main.classList.remove('starting');
      fitScreen();
    },
    // The form field `id`, whether it is in place yet or not.
    field: (id) => document.getElementById(id) ||
      document.getElementById(`${id}-field`).content.getElementById(id),
    controlsShown: () => !starting,
    // The picture's place and scale, for the page's tests.
    current: () => current,
  };
})();
