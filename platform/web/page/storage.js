// What a program keeps between runs in the site's storage, each under one key
// as text, which the program reads and writes as its UTF-8 bytes, as the
// desktop reads and writes a file: the one file it keeps, which it finds in
// the folder it starts in (the page makes it in its file system), and text it
// asks for by key (the host's settings).
const kFolder = '/play';

// The site's storage, or null where it is refused (a private window, a
// blocked site). The key's own entry, written as it is, tells whether storage
// takes it: a probe under another key would need room of its own, which a
// site's storage filled by other keys does not have.
function siteStorage(key) {
  try {
    const storage = window.localStorage;
    const stored = storage.getItem(key);
    storage.setItem(key, stored ?? '');
    if (stored === null) storage.removeItem(key);
    return storage;
  } catch (e) {
    return null;
  }
}

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder();

export class StoredFile {
  // `name`: the file's name in the folder; `key`: its storage key.
  constructor(name, key) {
    this.name = name;
    this.key = key;
    this.path = kFolder + '/' + name;
    this.storage = siteStorage(key);
    this.node = null;
    this.stamp = 0;
  }
  refused() { return this.storage === null; }

  // Before the program looks for it: the stored file into the folder, where
  // the program starts. Where storage is refused the folder is read-only, so
  // a write fails as on a locked disk.
  load(FS) {
    FS.mkdir(kFolder);
    FS.chdir(kFolder);
    if (this.refused()) {
      FS.chmod(kFolder, 0o555);
      return;
    }
    const text = this.storage.getItem(this.key);
    if (text !== null) FS.writeFile(this.name, utf8.encode(text));
    this.remember(FS);
  }

  current(FS) {
    try { return FS.lookupPath(this.path).node; } catch (e) { return null; }
  }
  remember(FS) {
    this.node = this.current(FS);
    this.stamp = this.node ? this.node.timestamp : 0;
  }

  // The program replaces the file by a rename, so a changed file is a new node
  // or a newer one, and it is stored in one step.
  keep(FS) {
    if (this.refused()) return;
    const node = this.current(FS);
    if (node === this.node && (!node || node.timestamp === this.stamp)) return;
    try {
      if (node) this.storage.setItem(this.key, fromUtf8.decode(FS.readFile(this.path)));
      else this.storage.removeItem(this.key);
    } catch (e) {
      console.error(this.name + ' could not be stored: ' + e);
    }
    this.remember(FS);
  }
}

// The text under `key` as UTF-8 bytes; null when there is none, or no storage.
export function storedText(key) {
  try {
    const text = window.localStorage.getItem(key);
    return text === null ? null : utf8.encode(text);
  } catch (e) {
    return null;
  }
}

// Copies the text under `key`, exactly as it is, to `key`.bad (or .bad-2 and
// on, never over an earlier one), for stored settings that were not read
// whole: the copy's key, or null when storage refuses it.
export function keepStoredAside(key) {
  try {
    const text = window.localStorage.getItem(key);
    for (let n = 1; n <= 99 && text !== null; ++n) {
      const aside = key + (n === 1 ? '.bad' : '.bad-' + n);
      if (window.localStorage.getItem(aside) !== null) continue;
      window.localStorage.setItem(aside, text);
      return aside;
    }
  } catch (e) {
    // refused: null below
  }
  return null;
}

// Stores `bytes` (UTF-8) under `key`; false when the site's storage refuses.
export function storeText(key, bytes) {
  try {
    window.localStorage.setItem(key, fromUtf8.decode(bytes));
    return true;
  } catch (e) {
    return false;
  }
}
