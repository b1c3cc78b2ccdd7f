// The page's own controls, which the program never sees: fullscreen (F11,
// Alt+Enter or the button), a screenshot (F12) with a note for a moment on what
// it was saved as, mute (Ctrl+F10 or the button, said in the title and beside
// the button as the window says it), and the panel that says the program has
// ended, with its button to start it again.
const kNoteMs = 2000;

export class PageControls {
  constructor(picture, program, sound) {
    this.picture = picture;
    this.program = program;
    this.sound = sound;
    this.title = document.title;
    document.getElementById('fullscreen').addEventListener('click', () => this.picture.toggleFullscreen());
    document.getElementById('mute').addEventListener('click', () => this.toggleMute());
    document.getElementById('again').addEventListener('click', () => location.reload());
  }

  // Whether `e` is one of the page's keys; a press acts on it.
  pageKey(e, down) {
    const fullscreen = e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'));
    if (e.ctrlKey && e.code === 'F10') {
      if (down && !e.repeat) this.toggleMute();
      return true;
    }
    if (!fullscreen && e.code !== 'F12') return false;
    if (down && !e.repeat) {
      if (fullscreen) this.picture.toggleFullscreen();
      else this.picture.saveScreenshot(this.program).then((name) => name && this.showNote('saved ' + name));
    }
    return true;
  }

  showNote(text) {
    const note = document.getElementById('note');
    note.textContent = text;
    note.hidden = false;
    clearTimeout(this.noteTimer);
    this.noteTimer = setTimeout(() => (note.hidden = true), kNoteMs);
  }

  toggleMute() { this.setMuted(!this.sound.muted); }

  setMuted(muted) {
    this.sound.setMuted(muted);
    document.getElementById('mute').setAttribute('aria-pressed', String(muted));
    document.getElementById('muted').hidden = !muted;
    document.title = muted ? this.title + ' (muted)' : this.title;
  }

  showEnded(status) {
    const panel = document.getElementById('ended');
    panel.querySelector('.why').textContent =
      status === 0 ? 'The program has ended.' : 'The program has ended (status ' + status + ').';
    panel.hidden = false;
  }
}
