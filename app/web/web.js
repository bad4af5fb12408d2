// The page's half of the web host (WebMain.cpp), run inside the game's module before main().
//
// The data folder /data lives in the browser's persistent storage (IndexedDB): it is read in
// before the game starts, and written back soon after any file in it is written, renamed or
// removed (every save), and when the page is hidden or closed, after the game has saved what it
// holds. A hidden tab gets no frames, so the hide and close events do this themselves. Only one
// tab plays on the folder at a time (a Web Lock held for the page's life).
//
// window.sect is the page's status for tests and the shell: screen(), state(), nodeBox(path),
// and the counts of writes to storage done and failed.

var sectStorage = {
  loaded: false, // false when the stored folder could not be read: it is then never written over
  busy: false,
  again: false,
  scheduled: false,
  done: 0,
  failed: 0,
};

function sectPersistNow() {
  if (!sectStorage.loaded) return;
  if (sectStorage.busy) {
    sectStorage.again = true;
    return;
  }
  sectStorage.busy = true;
  FS.syncfs(false, function (err) {
    sectStorage.busy = false;
    if (err) {
      sectStorage.failed++;
      console.error('sect: the saves could not be written to this browser\'s storage (' + err + ')');
    } else {
      sectStorage.done++;
    }
    if (sectStorage.again) {
      sectStorage.again = false;
      sectPersistNow();
    }
  });
}

// Every change a save makes (the new file, the rename over the old one, the .bak generations)
// lands in the same frame: one write-back after it covers them all.
function sectPersistSoon() {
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
      sectStorage.loaded = true;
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
