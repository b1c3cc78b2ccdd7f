// The one file a program keeps between runs, kept whole in the site's storage
// under one key as text, which the program reads and writes as its UTF-8
// bytes, as the desktop reads and writes the file. The program finds it in
// the folder it starts in, which the page makes in its file system.
const kFolder = '/play';

// The site's storage, or null where it is refused (a private window, a
// blocked site).
function siteStorage(key) {
  try {
    const storage = window.localStorage;
    storage.setItem(key + ':probe', '1');
    storage.removeItem(key + ':probe');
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
