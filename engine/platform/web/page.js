// The page's side of the game in a browser (put before emscripten's own code): where the content
// and the data directory are, the data directory kept in IndexedDB, the state hook, and the
// first-frame mark. The page around it is shell.html.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.TILTLINE_ASSETS = '/assets';  // packed beside the game (tiltline.data)
  ENV.XDG_DATA_HOME = '/data';      // the game keeps settings.db and its logs in /data/tiltline
  FS.mkdirTree('/data');
  addRunDependency('saved-files');
  savedFiles.load(function () { removeRunDependency('saved-files'); });
});

// The data directory lives in the page's memory while the game runs. Its files are loaded from the
// IndexedDB database "tiltline" before the game starts, and copied back by keep(): after every
// write of the settings store (the game calls Module.keepFiles()) and when the page is hidden.
// keep() puts what changed in one transaction and commits it at once, so that a tab closed right
// after a purchase still keeps it.
var savedFiles = {
  root: '/data',
  db: null,
  saved: new Map(),  // path -> the bytes last put in the database

  load: function (done) {
    var self = this;
    var fail = function (what) {
      console.warn('tiltline: saved progress unavailable in this browser (' + what + '); it lasts until the page closes');
      self.db = null;
      done();
    };
    if (typeof indexedDB === 'undefined') return fail('no IndexedDB');
    var request;
    try {
      request = indexedDB.open('tiltline', 1);
    } catch (e) {
      return fail(e.message);
    }
    request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
    request.onerror = function () { fail(String(request.error)); };
    request.onsuccess = function () {
      self.db = request.result;
      var cursor = self.db.transaction('files', 'readonly').objectStore('files').openCursor();
      cursor.onerror = function () { fail(String(cursor.error)); };
      cursor.onsuccess = function () {
        var entry = cursor.result;
        if (!entry) return done();
        var path = entry.key, data = entry.value;
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, data);
        self.saved.set(path, data);
        entry.continue();
      };
    };
  },

  files: function (dir, into) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name, mode = FS.stat(path).mode;
      if (FS.isDir(mode)) savedFiles.files(path, into);
      else if (FS.isFile(mode)) into.set(path, FS.readFile(path));
    });
    return into;
  },

  keep: function () {
    if (!this.db) return;
    var now = this.files(this.root, new Map()), saved = this.saved, changes = [];
    now.forEach(function (data, path) {
      var old = saved.get(path);
      if (old && old.length === data.length && old.every(function (b, i) { return b === data[i]; })) return;
      changes.push([path, data]);
    });
    saved.forEach(function (data, path) { if (!now.has(path)) changes.push([path, null]); });
    if (changes.length === 0) return;
    try {
      var tx = this.db.transaction('files', 'readwrite', {durability: 'strict'});
      var files = tx.objectStore('files');
      changes.forEach(function (c) {
        if (c[1]) { files.put(c[1], c[0]); saved.set(c[0], c[1]); }
        else { files.delete(c[0]); saved.delete(c[0]); }
      });
      if (tx.commit) tx.commit();
    } catch (e) {
      console.warn('tiltline: cannot save progress (' + e.message + ')');
    }
  },
};
Module.keepFiles = function () { savedFiles.keep(); };
addEventListener('pagehide', function () { savedFiles.keep(); });
document.addEventListener('visibilitychange', function () { if (document.hidden) savedFiles.keep(); });

// What the game offers the page (engine/platform/StateHook.h): "state" is the JSON the desktop's
// --dump writes, "buttons" where the buttons are; null for a name not offered.
Module.tiltline = function (name) {
  return JSON.parse(ccall('tiltline_offered', 'string', ['string'], [name]));
};

// The first frame drawn, in milliseconds since the page started loading; the loading bar goes then.
Module.postMainLoop = function () {
  if (Module.firstFrameAt !== undefined) return;
  Module.firstFrameAt = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
};

// Browsers start sound only after a player's gesture. Emscripten's OpenAL resumes it on a key, a
// mouse button or a touch starting; a tap counts as a gesture only as it ends, and SDL keeps the
// mouse events a tap would make from coming, so sound is resumed when a finger lifts too.
['touchend', 'pointerup', 'keydown'].forEach(function (type) {
  addEventListener(type, function () {
    var context = typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx;
    if (context && context.state === 'suspended') context.resume();
  }, true);
});
