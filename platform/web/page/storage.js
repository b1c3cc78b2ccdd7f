// The one file a program keeps between runs, kept whole in the site's storage
// under one key, byte for byte. The program finds it in the folder it starts
// in, which the page makes in its file system.
const kFolder = '/play';

export class StoredFile {
  // `name`: the file's name in the folder; `key`: its storage key.
  constructor(name, key) {
    this.name = name;
    this.key = key;
    this.path = kFolder + '/' + name;
    try {
      this.storage = window.localStorage;
      this.storage.setItem(key + ':probe', '1');
      this.storage.removeItem(key + ':probe');
    } catch (e) {
      this.storage = null;
    }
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
    if (text !== null) FS.writeFile(this.name, Uint8Array.from(text, (c) => c.charCodeAt(0) & 255));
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
      if (node) {
        const bytes = FS.readFile(this.path);
        let text = '';
        for (const b of bytes) text += String.fromCharCode(b);
        this.storage.setItem(this.key, text);
      } else {
        this.storage.removeItem(this.key);
      }
    } catch (e) {
      console.error(this.name + ' could not be stored: ' + e);
    }
    this.remember(FS);
  }
}
