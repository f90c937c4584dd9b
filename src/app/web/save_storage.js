// The page's save folder: an IndexedDB-backed folder, read before the game starts (so the
// storage module finds the player's save when the first scene loads) and written back each
// time the game syncs, is paused or closes. A write asked for while one is under way
// follows it, so the newest save always reaches the database.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("heartstring-save");
  FS.syncfs(true, function (err) {
    if (err) console.warn("heartstring: the saved game could not be read from browser storage: " + err);
    removeRunDependency("heartstring-save");
  });
});
(function () {
  var writing = false, again = false;
  Module.heartstringFlushSave = function () {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.warn("heartstring: the game could not be saved to browser storage: " + err);
      if (Module.onSaveWritten) Module.onSaveWritten(!err);
      if (again) { again = false; Module.heartstringFlushSave(); }
    });
  };
})();
