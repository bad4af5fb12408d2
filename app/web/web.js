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
