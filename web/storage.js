// The game's data folder (/data) lives in the browser's IndexedDB: read back before the game
// starts, written through after every save (Module.pelkiraPersist, called by the game).
Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    console.warn('Pelkira: no lasting storage in this browser; progress lasts until the page closes');
    return;
  }
  addRunDependency('pelkira-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Pelkira: the saved progress could not be read back: ' + err);
    removeRunDependency('pelkira-data');
  });
}]);

// One copy at a time; a write made while one is running is copied right after it, so the last
// save always reaches the storage.
(function () {
  var busy = false, again = false;
  Module['pelkiraSaved'] = 0;
  Module['pelkiraPersist'] = function persist() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('Pelkira: the progress could not be stored: ' + err);
      else Module['pelkiraSaved']++;
      if (again) { again = false; persist(); }
    });
  };
})();
