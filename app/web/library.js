// What WebMain.cpp calls in the page (linked with --js-library; web.js defines the Module hooks).
mergeInto(LibraryManager.library, {
  // Tells the page why the game is not (or no longer) playing.
  sect_web_tell_page: function (text) {
    Module.sectStopped(UTF8ToString(text));
  },
  // Writes the data folder back to the browser's storage now.
  sect_web_persist: function () {
    Module.sectPersist();
  },
  // Shows the page's text input over a field of the game, or hides it (box null).
  sect_web_text_field: function (box, text) {
    Module.sectTextField(box ? JSON.parse(UTF8ToString(box)) : null, UTF8ToString(text));
  },
  // The game runs: the page drops its loading line. SDL's audio calls two of emscripten's helpers
  // from its inline scripts, which name no dependencies: the one that lets the browser's sound
  // start on the first touch or key, and dynCall for its mixing callback. This brings them in.
  sect_web_tell_started__deps: ['$autoResumeAudioContext', '$dynCall'],
  sect_web_tell_started: function () {
    Module.sectStarted();
  },
});
