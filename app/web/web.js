// The page's half of the web host (WebMain.cpp), run inside the game's module before main().
//
// The data folder /data lives in the browser's persistent storage (IndexedDB, in IDBFS's layout):
// it is read in before the game starts, and written back soon after any file in it is written,
// renamed or removed (every save), and when the page is hidden or closed, after the game has saved
// what it holds. A hidden tab gets no frames, so the hide and close events do this themselves.
// Only one tab plays on the folder at a time (a Web Lock held for the page's life).
//
// An IndexedDB write finishes after the event that starts it, and a page that is closing may be
// gone by then. So each write-back is also kept, in the same turn, as a copy of the whole folder
// in localStorage, which is written at once; the copy goes when IndexedDB holds what it holds.
// A copy found at start is newer than IndexedDB's (or the same): it is put back over it.
//
// window.sect is the page's status for tests and the shell: screen(), state(), nodeBox(path),
// and the counts of writes to storage done and failed.

var sectStorage = {
  loaded: false, // false when the stored folder could not be read: it is then never written over
  busy: false, // a write to IndexedDB is under way
  scheduled: false,
  done: 0,
  failed: 0,
  warned: false, // the player was told the last write-back failed
  kept: 0, // write-backs also kept in localStorage
  copyRefused: false, // localStorage refused a copy (told once)
  putBack: 0, // 1 when this start found a folder IndexedDB had not taken and put it back
  changed: false, // the folder changed since the last write-back began
  db: null,
  writing: 0, // write-backs begun and not yet finished
  serial: 0, // the last write-back begun
  stored: {}, // the paths IndexedDB may hold: what was read, and all that was written since
};

var kSectFolderCopy = 'sect-saves-copy';
var kSectFolderCopyUnusable = 'sect-saves-copy-unusable';

// The folder as it is now: each path under /data with its mode, time and (for a file) contents.
function sectFolderSnapshot() {
  var entries = {};
  var open = ['/data'];
  while (open.length) {
    var dir = open.pop();
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var stat = FS.stat(path);
      var entry = { mode: stat.mode, timestamp: stat.mtime };
      if (FS.isDir(stat.mode)) {
        open.push(path);
      } else if (FS.isFile(stat.mode)) {
        entry.contents = FS.readFile(path);
      } else {
        return; // the game makes only files and folders
      }
      entries[path] = entry;
    });
  }
  return entries;
}

function sectBase64(bytes) {
  var text = '';
  for (var at = 0; at < bytes.length; at += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  return btoa(text);
}

function sectBytes(base64) {
  var text = atob(base64);
  var bytes = new Uint8Array(text.length);
  for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The copy in localStorage of the folder being written back. If it cannot be kept (no room), the
// one before it goes too: it is older than what IndexedDB may hold once this write is done.
function sectKeepCopy(entries) {
  var copy = { version: 1, entries: {} };
  Object.keys(entries).forEach(function (path) {
    var e = entries[path];
    var kept = { mode: e.mode, time: e.timestamp.getTime() };
    if (e.contents) kept.data = sectBase64(e.contents);
    copy.entries[path] = kept;
  });
  try {
    localStorage.setItem(kSectFolderCopy, JSON.stringify(copy));
    sectStorage.kept++;
  } catch (err) {
    if (!sectStorage.copyRefused) {
      sectStorage.copyRefused = true;
      console.warn('sect: no copy of the saves can be kept for a page closed before they are stored (' + err + ')');
    }
    try { localStorage.removeItem(kSectFolderCopy); } catch (ignored) { /* no storage at all */ }
  }
}

function sectDropCopy() {
  try { localStorage.removeItem(kSectFolderCopy); } catch (ignored) { /* no storage at all */ }
}

// Writes the whole folder to IndexedDB in one transaction, begun now, and keeps the same folder in
// localStorage. Transactions on the store finish in the order they begin, each holding a whole
// folder, so IndexedDB always holds one write-back's folder, never a mix of two.
function sectPersistNow() {
  if (!sectStorage.loaded || !sectStorage.db || !sectStorage.changed) return;
  sectStorage.changed = false;
  var entries = sectFolderSnapshot();
  sectKeepCopy(entries);
  var serial = ++sectStorage.serial;
  var fail = function (err) {
    sectStorage.failed++;
    // Tried again with the next change, or when the page is hidden.
    sectStorage.changed = true;
    console.error('sect: the saves could not be written to this browser\'s storage (' + err + ')');
    // Told once while the failures last: every later change tries again, and the next success
    // takes the line away.
    if (!sectStorage.warned && Module.sectWarn) {
      sectStorage.warned = true;
      Module.sectWarn('The game could not be saved in this browser\'s storage; it tries again with each change.');
    }
  };
  try {
    var transaction = sectStorage.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    Object.keys(entries).forEach(function (path) {
      store.put(entries[path], path);
    });
    Object.keys(sectStorage.stored).forEach(function (path) {
      if (!entries[path]) store.delete(path);
    });
    Object.keys(entries).forEach(function (path) {
      sectStorage.stored[path] = true;
    });
  } catch (err) {
    fail(err);
    return;
  }
  sectStorage.writing++;
  sectStorage.busy = true;
  var settle = function () {
    sectStorage.writing--;
    sectStorage.busy = sectStorage.writing > 0;
  };
  transaction.oncomplete = function () {
    settle();
    sectStorage.done++;
    if (sectStorage.warned && Module.sectWarn) {
      sectStorage.warned = false;
      Module.sectWarn('');
    }
    // The last write-back begun is in IndexedDB: its copy is no longer needed.
    if (serial === sectStorage.serial) {
      sectDropCopy();
      sectStorage.stored = {};
      Object.keys(entries).forEach(function (path) {
        sectStorage.stored[path] = true;
      });
    }
  };
  transaction.onabort = function () {
    settle();
    fail(transaction.error || 'the write was cut off');
  };
  // Asks for the write to be done now rather than once this event is over: the page may be closing.
  if (transaction.commit) transaction.commit();
}

// Every change a save makes (the new file, the rename over the old one, the .bak generations)
// lands in the same frame: one write-back after it covers them all.
function sectPersistSoon() {
  sectStorage.changed = true;
  if (sectStorage.scheduled) return;
  sectStorage.scheduled = true;
  setTimeout(function () {
    sectStorage.scheduled = false;
    sectPersistNow();
  }, 0);
}

Module.sectPersist = sectPersistNow;

function sectUnderData(path) {
  return typeof path === 'string' && (path === '/data' || path.indexOf('/data/') === 0);
}

// Notices the changes under /data as the game's own file calls make them.
function sectWatchDataFolder() {
  var close = FS.close;
  FS.close = function (stream) {
    var written = stream && (stream.flags & 3) !== 0 && sectUnderData(stream.path);
    var result = close.apply(this, arguments);
    if (written) sectPersistSoon();
    return result;
  };
  ['rename', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) {
    var original = FS[name];
    // The system calls hand these absolute paths.
    FS[name] = function (path) {
      var result = original.apply(this, arguments);
      if (sectUnderData(path)) sectPersistSoon();
      return result;
    };
  });
}

// A copy in localStorage means the last write-back may not have reached IndexedDB (the page was
// closed first). The copy is never older than what IndexedDB holds, since each write-back keeps
// its copy before it begins and drops it only once it is done: /data is made the copy's folder,
// and written back. A copy that cannot be read is set aside with a message, and IndexedDB's
// folder plays.
function sectPutBackCopy() {
  var text = null;
  try { text = localStorage.getItem(kSectFolderCopy); } catch (ignored) { return; }
  if (text === null) return;
  var entries = {};
  try {
    var copy = JSON.parse(text);
    if (!copy || copy.version !== 1 || typeof copy.entries !== 'object') throw new Error('not a copy of the folder');
    Object.keys(copy.entries).forEach(function (path) {
      var e = copy.entries[path];
      if (!sectUnderData(path) || path === '/data' || path.split('/').indexOf('..') >= 0 || !e ||
          typeof e.mode !== 'number' || typeof e.time !== 'number' ||
          (FS.isFile(e.mode) ? typeof e.data !== 'string' : !FS.isDir(e.mode)))
        throw new Error('a strange entry ' + JSON.stringify(path));
      entries[path] = { mode: e.mode, time: e.time, contents: FS.isFile(e.mode) ? sectBytes(e.data) : null };
    });
  } catch (err) {
    console.error('sect: the copy of the saves kept in this browser cannot be read (' + err + '); ' +
                  'it is set aside and the saves in its storage are played');
    try {
      localStorage.setItem(kSectFolderCopyUnusable, text);
    } catch (ignored) { /* no room: it stays where it is */ return; }
    sectDropCopy();
    return;
  }
  var now = sectFolderSnapshot();
  var same = function (a, b) {
    if (!a || !b || a.mode !== b.mode || a.timestamp.getTime() !== b.time) return false;
    if (!a.contents) return !b.contents;
    return b.contents && a.contents.length === b.contents.length &&
      a.contents.every(function (byte, i) { return byte === b.contents[i]; });
  };
  var paths = Object.keys(now);
  if (paths.length === Object.keys(entries).length && paths.every(function (path) { return same(now[path], entries[path]); })) {
    // IndexedDB took the last write-back after all.
    sectDropCopy();
    return;
  }
  // Decoded in full before anything is changed. Files first, deepest folders last, then the
  // copy's folders and files; the game runs on none of it until all is done.
  Object.keys(now).sort().reverse().forEach(function (path) {
    if (entries[path] && FS.isDir(entries[path].mode) === FS.isDir(now[path].mode)) return;
    if (FS.isDir(now[path].mode)) FS.rmdir(path);
    else FS.unlink(path);
  });
  Object.keys(entries).sort().forEach(function (path) {
    var e = entries[path];
    if (FS.isDir(e.mode)) {
      if (!now[path]) FS.mkdir(path, e.mode);
    } else {
      FS.writeFile(path, e.contents);
      FS.chmod(path, e.mode);
    }
    FS.utime(path, e.time, e.time);
  });
  sectStorage.putBack = 1;
  console.log('sect: the last saves of this browser had not reached its storage when the page closed; ' +
              'they are put back from the copy kept');
}

// One tab at a time plays on this browser's saves, as one desktop copy at a time holds its data
// folder: the tab holds a lock for its whole life, taken before the saves are read. A second tab
// says why it waits and starts by itself once the first one is closed.
var kSectLock = 'sect-data-folder';
var kSectInUse = 'Sect is already open in another tab of this browser, on the same saves. ' +
  'Close that tab to play here.';

function sectReadDataFolder() {
  FS.syncfs(true, function (err) {
    if (err) {
      console.error('sect: the saves kept in this browser could not be read (' + err + ')');
      if (Module.sectWarn) Module.sectWarn('The saves kept in this browser could not be read; nothing will be saved.');
    } else {
      // Reading opened the database, and IDBFS keeps it open: the writes go through it.
      sectStorage.db = IDBFS.dbs['/data'];
      sectStorage.loaded = !!sectStorage.db;
      if (!sectStorage.loaded) {
        console.error('sect: the browser\'s storage opened no database for the saves');
        if (Module.sectWarn) Module.sectWarn('The saves kept in this browser could not be read; nothing will be saved.');
      }
      Object.keys(sectFolderSnapshot()).forEach(function (path) {
        sectStorage.stored[path] = true;
      });
      try {
        sectPutBackCopy();
      } catch (putBackErr) {
        // Half put back: this folder is neither the copy's nor IndexedDB's, and is not written.
        // Both stay as they are for the next start.
        sectStorage.loaded = false;
        console.error('sect: the copy of the saves kept in this browser could not be put back (' + putBackErr + ')');
        if (Module.sectWarn) Module.sectWarn('The saves kept in this browser could not be read; nothing will be saved.');
      }
      if (sectStorage.putBack) {
        sectStorage.changed = true;
        sectPersistNow();
      }
    }
    sectWatchDataFolder();
    removeRunDependency('sect-data');
  });
}

function sectHoldLock(lock) {
  window.sect.waiting = false;
  if (Module.sectWarn && window.sect.stopped === kSectInUse) {
    window.sect.stopped = '';
    Module.sectWarn('Loading…');
  }
  sectReadDataFolder();
  // Never settles: the lock goes with the page.
  return new Promise(function () {});
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The game's first language, until the player picks one on the menu: the browser's own.
  var language = (navigator.language || '').toLowerCase();
  ENV.SECT_FIRST_LANG = language.indexOf('vi') === 0 ? 'vi' : 'en';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('sect-data');
  if (!navigator.locks) {
    // Only a secure page (https, or this machine) has locks; two tabs there are not told apart.
    console.warn('sect: this page cannot tell whether another tab uses the same saves');
    sectReadDataFolder();
    return;
  }
  navigator.locks.request(kSectLock, { ifAvailable: true }, function (lock) {
    if (lock) return sectHoldLock(lock);
    console.error('sect: another tab holds the saves of this browser');
    window.sect.waiting = true;
    Module.sectStopped(kSectInUse);
    navigator.locks.request(kSectLock, sectHoldLock);
    return undefined;
  });
});

function sectToBackground() {
  if (typeof Module._sect_web_hide === 'function') Module._sect_web_hide();
  sectPersistNow();
}

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') {
    sectToBackground();
  } else if (typeof Module._sect_web_show === 'function') {
    Module._sect_web_show();
  }
});
window.addEventListener('pagehide', sectToBackground);

// Browsers keep sound off until the player touches the page or presses a key; the first such
// event lets SDL's sound start (touchend too, since some phones count only the lifted finger).
function sectResumeSound() {
  var sdl = Module['SDL2'];
  var context = sdl && sdl.audioContext;
  if (context && context.state === 'suspended') context.resume().catch(function () {});
}
['pointerdown', 'touchend', 'keydown'].forEach(function (name) {
  document.addEventListener(name, sectResumeSound, true);
});

// The page's own text input over the canvas, shown while a field of the game has the focus, so
// that a phone brings up its keyboard. What is typed there goes to the game as SDL's text and key
// events, the way a desktop's typing does; the game's text (which may refuse or cut some of it)
// comes back and the input follows it.
var sectField = { input: null, box: null, sent: '', composing: false };

function sectFieldElement() {
  if (sectField.input) return sectField.input;
  var input = document.createElement('input');
  input.type = 'text';
  input.id = 'sect-field';
  input.autocomplete = 'off';
  input.setAttribute('autocapitalize', 'off');
  input.setAttribute('autocorrect', 'off');
  input.setAttribute('enterkeyhint', 'done');
  input.spellcheck = false;
  input.style.cssText = 'position:absolute;display:none;box-sizing:border-box;margin:0;padding:0 0.3em;' +
    'border:2px solid #d9b45a;border-radius:4px;background:rgba(20,12,4,0.92);color:#fff;' +
    'outline:none;z-index:2;';
  input.addEventListener('compositionstart', function () { sectField.composing = true; });
  input.addEventListener('compositionend', function () { sectField.composing = false; sectFieldSend(); });
  input.addEventListener('input', sectFieldSend);
  input.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' && !e.isComposing) {
      e.preventDefault();
      Module._sect_web_key(2);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      Module._sect_web_key(3);
    }
  });
  document.body.appendChild(input);
  sectField.input = input;
  return input;
}

// Sends what changed since the text last sent: Backspaces for the code points after the common
// beginning, then the new end (so any edit, a phone's suggestions included, comes out right).
function sectFieldSend() {
  var input = sectField.input;
  if (!input || !sectField.box) return;
  var now = Array.from(input.value);
  var was = Array.from(sectField.sent);
  var same = 0;
  while (same < now.length && same < was.length && now[same] === was[same]) same++;
  for (var i = same; i < was.length; i++) Module._sect_web_key(1);
  var added = now.slice(same).join('');
  if (added) {
    var bytes = lengthBytesUTF8(added) + 1;
    var at = _malloc(bytes);
    stringToUTF8(added, at, bytes);
    Module._sect_web_type(at);
    _free(at);
  }
  sectField.sent = input.value;
}

function sectPlaceField() {
  var input = sectField.input;
  var box = sectField.box;
  if (!input || !box) return;
  var r = Module.canvas.getBoundingClientRect();
  var sx = r.width / 800;
  var sy = r.height / 480;
  var height = Math.max(box[3] * sy, 24);
  input.style.left = (window.scrollX + r.left + box[0] * sx) + 'px';
  input.style.top = (window.scrollY + r.top + (480 - box[1] - box[3]) * sy + (box[3] * sy - height) / 2) + 'px';
  input.style.width = Math.max(box[2] * sx, 120) + 'px';
  input.style.height = height + 'px';
  input.style.fontSize = Math.max(16, Math.round(height * 0.55)) + 'px';
}

Module.sectTextField = function (box, text) {
  var input = sectFieldElement();
  if (!box) {
    var had = sectField.box;
    sectField.box = null;
    input.style.display = 'none';
    input.blur();
    if (had) Module.canvas.focus();
    return;
  }
  var opening = !sectField.box;
  sectField.box = box;
  if (!sectField.composing && input.value !== text) input.value = text;
  if (!sectField.composing) sectField.sent = text;
  input.style.display = 'block';
  sectPlaceField();
  if (opening) input.focus();
};
window.addEventListener('resize', sectPlaceField);
// On the window, where the event comes last: after SDL's own listeners (the canvas's touches, the
// document's mouseup) have queued the touch or click.
['touchend', 'mouseup'].forEach(function (name) {
  window.addEventListener(name, function () {
    if (window.sect.started) Module._sect_web_take_input();
  });
});

window.sect = {
  started: false,
  stopped: '',
  waiting: false, // another tab holds the saves
  screen: function () {
    return window.sect.started ? Module._sect_web_screen() : -1;
  },
  state: function () {
    return JSON.parse(UTF8ToString(Module._sect_web_state()));
  },
  nodeBox: function (path) {
    var bytes = lengthBytesUTF8(path) + 1;
    var text = stackSave();
    var at = stackAlloc(bytes);
    stringToUTF8(path, at, bytes);
    var box = JSON.parse(UTF8ToString(Module._sect_web_node_box(at)));
    stackRestore(text);
    return box;
  },
  // [left, bottom, width, height] of the topmost node showing a sprite frame or a label text.
  find: function (wanted, byFrame) {
    var bytes = lengthBytesUTF8(wanted) + 1;
    var text = stackSave();
    var at = stackAlloc(bytes);
    stringToUTF8(wanted, at, bytes);
    var box = JSON.parse(UTF8ToString(Module._sect_web_find(at, byFrame ? 1 : 0)));
    stackRestore(text);
    return box;
  },
  // The content offset [x, y] of the first list at or under the node at `path`.
  scrollOffset: function (path) {
    var bytes = lengthBytesUTF8(path) + 1;
    var text = stackSave();
    var at = stackAlloc(bytes);
    stringToUTF8(path, at, bytes);
    var offset = JSON.parse(UTF8ToString(Module._sect_web_scroll_offset(at)));
    stackRestore(text);
    return offset;
  },
  // The frames' durations since the last reset: {frames, worstMs, slow}.
  frameStats: function (reset) {
    return JSON.parse(UTF8ToString(Module._sect_web_frame_stats(reset ? 1 : 0)));
  },
  // The bytes of the game's memory (it grows, never shrinks): its high-water mark.
  heapBytes: function () {
    return HEAP8.length;
  },
  sound: function () {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
  },
  storage: sectStorage,
};

Module.sectStarted = function () {
  window.sect.started = true;
  if (Module.sectShown) Module.sectShown();
};
Module.sectStopped = function (why) {
  window.sect.stopped = why;
  if (Module.sectWarn) Module.sectWarn(why);
};
