// The page's own controls, which the program never sees: fullscreen (F11,
// Alt+Enter or the button), a screenshot (F12), mute (Ctrl+F10 or the button,
// said in the title and beside the button as the window says it), the volume
// (Ctrl+F9 down, Ctrl+F11 up, by ten; the keyboard's own keys too), and the
// panel that says the program has ended, with its button to start it again.
// Each change is a notice for a moment in the line under the picture, as the
// window shows it, and so are the program's own notices (showNote).
const kNoteMs = 2000;
const kVolumeStep = 10;

// The level after a step down or up: the next multiple of the step, 0 to 100.
export function volumeAfter(percent, up) {
  const level = Math.min(100, Math.max(0, percent));
  return up ? Math.min(100, (Math.floor(level / kVolumeStep) + 1) * kVolumeStep)
            : Math.max(0, Math.floor((level - 1) / kVolumeStep) * kVolumeStep);
}

export class PageControls {
  constructor(picture, program, sound) {
    this.picture = picture;
    this.program = program;
    this.sound = sound;
    this.title = document.title;
    this.volume = 100;
    this.noticesOn = true;  // notices = false in the settings turns them off
    // The display modes' key (display.js) tells its change this way.
    window.addEventListener('page-notice', (e) => this.showNote(e.detail));
    document.getElementById('fullscreen').addEventListener('click', () => this.picture.toggleFullscreen());
    document.getElementById('mute').addEventListener('click', () => this.toggleMute());
    document.getElementById('again').addEventListener('click', () => location.reload());
  }

  // Whether `e` is one of the page's keys; a press acts on it.
  pageKey(e, down) {
    // With Ctrl, F9 and F11 are the volume's before they are anything else.
    const volumeDown = (e.ctrlKey && e.code === 'F9') || e.code === 'AudioVolumeDown';
    const volumeUp = (e.ctrlKey && e.code === 'F11') || e.code === 'AudioVolumeUp';
    if (volumeDown || volumeUp) {
      if (down && !e.repeat) this.setVolume(volumeAfter(this.volume, volumeUp), true);
      return true;
    }
    const fullscreen = e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'));
    if ((e.ctrlKey && e.code === 'F10') || e.code === 'AudioVolumeMute') {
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
    if (!this.noticesOn) return;
    const note = document.getElementById('note');
    note.textContent = text;
    note.hidden = false;
    clearTimeout(this.noteTimer);
    this.noteTimer = setTimeout(() => (note.hidden = true), kNoteMs);
  }

  toggleMute() {
    this.setMuted(!this.sound.muted);
    this.showNote(this.soundNote());
  }

  // The level the program plays at, which it reads back with the settings.
  setVolume(percent, told) {
    this.volume = percent;
    if (told) this.showNote(this.soundNote());
  }

  soundNote() { return (this.sound.muted ? 'sound muted, volume ' : 'sound on, volume ') + this.volume + '%'; }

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
