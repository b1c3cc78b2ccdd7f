// The on-screen keys for a touch screen: each button is a key held while a
// finger is on it, so that two fingers on two buttons are two keys held at
// once, as on a keyboard, and the platform repeats a held one as it repeats a
// held key. A tap on the picture is Space, for the screens that wait for any
// key, or, while the program reads a typed answer, brings the phone's
// keyboard back. They show on a touch screen until a real key or a pad is
// used; the "Touch keys" button shows or hides them anywhere.

export function touchScreen() {
  return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) || 'ontouchstart' in window ||
         navigator.maxTouchPoints > 0;
}

class HeldButton {
  constructor(button, keys) {
    this.button = button;
    this.keys = keys;
    this.code = button.dataset.code;
    this.key = button.dataset.key || '';
    this.pointers = new Set();
    // Pointers whose capture this button gave up itself: their
    // lostpointercapture is no letting go.
    this.uncaptured = new Set();
    // A touch captures its pointer to where it began; without that capture a
    // finger sliding off the button lets go of it, as it should.
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      if (button.hasPointerCapture(e.pointerId)) {
        this.uncaptured.add(e.pointerId);
        button.releasePointerCapture(e.pointerId);
      }
      this.down(e.pointerId);
    });
    const up = (e) => this.up(e.pointerId);
    for (const type of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(type, up);
    button.addEventListener('lostpointercapture', (e) => {
      if (!this.uncaptured.delete(e.pointerId)) this.up(e.pointerId);
    });
    // No focus, no text selection, no menu for a long press.
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  down(pointer) {
    this.pointers.add(pointer);
    this.button.classList.add('held');
    this.keys.press(this.code, this.key, true);
  }
  up(pointer) {
    this.uncaptured.delete(pointer);
    if (!this.pointers.delete(pointer) || this.pointers.size) return;
    this.button.classList.remove('held');
    this.keys.press(this.code, this.key, false);
  }
  releaseAll() {
    for (const pointer of [...this.pointers]) this.up(pointer);
  }
}

export class TouchControls {
  // `keys`: the keyboard queue; `answer`: the typed answer's field (answer.js);
  // `resized`: called when the controls come or go, which resizes the picture.
  constructor(keys, answer, resized) {
    this.keys = keys;
    this.answer = answer;
    this.resized = resized;
    // A program's page has the pads of the keys it reads: one or two.
    this.pads = [...document.querySelectorAll('.pad')];
    this.toggle = document.getElementById('touch');
    this.buttons = this.pads.flatMap((pad) => [...pad.querySelectorAll('button')].map((b) => new HeldButton(b, keys)));
    this.toggle.addEventListener('click', () => this.show(this.pads[0].hidden));
    this.listenToStage(document.getElementById('stage'));
    this.show(touchScreen());
  }

  shown() { return !this.pads[0].hidden; }

  show(shown) {
    if (shown === this.shown() && this.toggle.getAttribute('aria-pressed') === String(shown)) return;
    for (const pad of this.pads) pad.hidden = !shown;
    this.toggle.setAttribute('aria-pressed', String(shown));
    if (!shown) this.buttons.forEach((b) => b.releaseAll());
    this.resized();
  }

  // A real key pressed or a pad used: the player has something better.
  otherInput() { if (this.shown()) this.show(false); }

  // The picture as one big Space key, held while the finger is on it; a mouse
  // only where the on-screen keys are shown, since a desktop's click may just
  // be looking for the focus.
  listenToStage(stage) {
    const space = { code: 'Space', key: ' ' };
    let holder = null;
    stage.addEventListener('pointerdown', (e) => {
      if (e.pointerType === 'mouse' && !this.shown()) return;
      if (this.answer.wanted) return;
      if (holder !== null) return;
      holder = e.pointerId;
      this.keys.press(space.code, space.key, true);
    });
    const up = (e) => {
      if (e.pointerId !== holder) return;
      holder = null;
      this.keys.press(space.code, space.key, false);
    };
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) stage.addEventListener(type, up);
    // The focus moves on the click that ends a tap, so the field takes it then.
    stage.addEventListener('click', () => { if (this.answer.wanted) this.answer.focus(); });
    stage.addEventListener('mousedown', (e) => { if (this.answer.wanted) e.preventDefault(); });
  }
}
