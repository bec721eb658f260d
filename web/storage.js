// Dog Bed's data folder in the browser's storage (packed into dogbed.js ahead of the game): /data is kept in
// IndexedDB, read back before the game starts, and copied out after every save the file layer makes
// (src/backends/web/BrowserPage.cpp calls Module.dogbedPersist). The game is started with --data-dir /data,
// so its progress, settings, log and the simulated services' folder (/data/services) all live there.
(function () {
  var folder = '/data';
  var flushing = false;
  var again = false;
  var waiting = [];

  // The page adds the saves service it was served by (--cloud URL, and --cloud-code for a sign-in link).
  Module['arguments'] = Module['arguments'] || ['--data-dir', folder].concat(Module['dogbedCloudArguments'] || []);
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('dogbed-storage');
    FS.syncfs(true, function (error) {
      // A storage that cannot be read still lets the game start, from the defaults; its saves then fail
      // and the player is told.
      if (error) console.error('Dog Bed: the browser storage could not be read: ' + error);
      removeRunDependency('dogbed-storage');
    });
  });

  function settled() {
    var done = waiting;
    waiting = [];
    done.forEach(function (resolve) { resolve(); });
  }

  // One flush at a time; saves made during one are taken by the next. A flush that fails is tried once more
  // before the game hears of it: a file that went away between the flush's look at the folder and its copy
  // (a save replacing it meanwhile) fails a flush that the next one, looking again, makes whole.
  Module['dogbedPersist'] = function (retrying) {
    if (flushing && !retrying) {
      again = true;
      return;
    }
    flushing = true;
    FS.syncfs(false, function (error) {
      if (error && !retrying) {
        Module['dogbedPersist'](true);
        return;
      }
      flushing = false;
      if (error) {
        Module['ccall']('dogbed_storage_failed', null, ['string'], [String(error && error.message || error)]);
      }
      if (again) {
        again = false;
        Module['dogbedPersist']();
      } else {
        settled();
      }
    });
  };

  // Resolves once every save made so far is in the browser's storage (the tests wait for it).
  Module['dogbedStored'] = function () {
    if (!flushing) return Promise.resolve();
    return new Promise(function (resolve) { waiting.push(resolve); });
  };
})();
