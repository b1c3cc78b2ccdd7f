// Typed answers with the phone's keyboard: while the program reads a typed
// answer, a text field nobody sees holds the focus, so that the phone shows
// its keyboard. Whatever the field's text becomes, by keys, by a keyboard that
// sends only input events or by autocorrect replacing a word, reaches the
// program as the keys that turn what it was sent so far into the new text:
// Backspaces for what went, then the new characters. The picture shows the
// answer as the program draws it.

// The keyboard queue's room (kKeyQueueSize): one edit never sends more, and
// what does not fit is dropped as a real keyboard's 16th key is.
export const kQueueRoom = 15;

// The characters the program's font has; anything else the phone offers
// (an emoji, an accented letter) never reaches it, as no keyboard key types it.
export function answerText(value) {
  return [...value].filter((c) => c >= ' ' && c <= '~').join('');
}

// The keys that turn `sent` into `wanted`, at most `room` of them: how many
// Backspaces, which characters, and the text the program then holds.
export function answerEdit(sent, wanted, room = kQueueRoom) {
  let same = 0;
  while (same < sent.length && same < wanted.length && sent[same] === wanted[same]) ++same;
  const backspaces = Math.min(sent.length - same, room);
  const kept = sent.slice(0, sent.length - backspaces);
  const added = kept.length === same ? wanted.slice(same, same + room - backspaces) : '';
  return { backspaces, added, text: kept + added };
}

export class AnswerField {
  // `keys`: the keyboard queue (keys.js).
  constructor(keys) {
    this.keys = keys;
    this.field = document.getElementById('answer');
    this.hint = document.getElementById('type-hint');
    this.wanted = false;
    this.sent = '';
    this.field.addEventListener('input', () => this.edited());
  }

  // The program starts or stops reading a typed answer; `kind` is "text",
  // "number" or "" (see platform/web/page_input.h). Numbers keep the text
  // keyboard: they may have signs, a point and the &H and &O forms.
  setWanted(kind, touch) {
    this.wanted = kind !== '';
    this.field.value = '';
    this.sent = '';
    this.field.dataset.kind = kind;
    this.hint.hidden = !this.wanted || !touch;
    if (this.wanted) this.focus();
    else if (document.activeElement === this.field) this.field.blur();
  }

  // A tap brings the keyboard back: the phone shows it only for a focus that
  // a touch asked for.
  focus() { this.field.focus({ preventScroll: true }); }

  // Whether `e` is text typed into the field, which comes as its input events
  // instead. Enter (whatever key code the phone gives it), Escape and the
  // arrows still go as keys; so does a Backspace into an empty field, which
  // no input event follows.
  owns(e) {
    if (e.target !== this.field || !this.wanted || e.key === 'Enter') return false;
    if (e.keyCode === 229 || e.isComposing || e.key === 'Unidentified' || e.key === 'Process') return true;
    if (e.key === 'Backspace') return this.field.value !== '';
    return e.key.length === 1;
  }
  typedInto(e) { return e.target === this.field; }

  edited() {
    if (!this.wanted) return;
    const edit = answerEdit(this.sent, answerText(this.field.value));
    for (let i = 0; i < edit.backspaces; ++i) this.keys.tap('Backspace', '');
    for (const c of edit.added) this.keys.tap('Typed', c);
    this.sent = edit.text;
    // What was dropped is gone from the field too, as from the program.
    if (answerText(this.field.value) !== this.sent) this.field.value = this.sent;
  }
}
