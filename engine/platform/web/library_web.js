// The web platform's JavaScript side: data packs, the settings store in
// IndexedDB, the page's host object and the page's life (hidden, shown).
// The page (web/page.js) reaches these through Module.littleSurgeon.
mergeInto(LibraryManager.library, {
  $LSWeb__postset: 'LSWeb.install();',
  $LSWeb: {
    packs: {},  // name -> {state: 1 on its way | 2 in, promise}
    index: null,
    settingsSyncing: false,
    settingsAgain: false,
    settingsWarned: false,

    install: function () {
      Module['littleSurgeon'] = LSWeb;
      if (typeof document !== 'undefined') LSWeb.listenToPage();
    },

    // Unpacks "LSPK", a 32-bit little-endian header length, the JSON header
    // and the files' bytes into the data folder.
    unpack: function (bytes, folder) {
      var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var magic = String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]);
      if (magic !== 'LSPK') throw new Error('not a data pack');
      var length = view.getUint32(4, true);
      var header = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + length)));
      var at = 8 + length;
      header.forEach(function (file) {
        var path = folder + '/' + file.path;
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes.subarray(at, at + file.size));
        at += file.size;
      });
    },

    // Fetches a pack, telling the page how far it is (onPackProgress) and
    // when the network fails it (onPackTrouble); tries again 3 s later, or at
    // once when the browser says it is back online. `early` is the page's
    // own request for it, made before the game's script ran. A pack of
    // another build of the game (the service worker answers 409, or its size
    // is not the index's) is never unpacked: the page is told (onOutdated)
    // and takes the new build.
    fetchPack: function (name, early) {
      var entry = LSWeb.packs[name];
      if (entry) return entry.promise;
      entry = LSWeb.packs[name] = {state: 1};
      var base = Module['dataUrl'] || 'data/';
      var total = LSWeb.index && LSWeb.index.packs[name] ? LSWeb.index.packs[name].bytes : 0;
      var progress = Module['onPackProgress'] || function () {};
      var outdated = function () {
        var error = new Error(name + '.pack is of another build of the game');
        error.outdated = true;
        return error;
      };
      var attempt = function () {
        var request = early || fetch(base + name + '.pack');
        early = null;
        return request.then(function (response) {
          if (response.status === 409) throw outdated();
          if (!response.ok) throw new Error(name + '.pack: HTTP ' + response.status);
          if (!response.body || !response.body.getReader) return response.arrayBuffer();
          var reader = response.body.getReader(), chunks = [], got = 0;
          var pump = function () {
            return reader.read().then(function (step) {
              if (step.done) {
                var all = new Uint8Array(got), at = 0;
                chunks.forEach(function (c) { all.set(c, at); at += c.length; });
                return all.buffer;
              }
              chunks.push(step.value);
              got += step.value.length;
              progress(name, got, total);
              return pump();
            });
          };
          return pump();
        }).then(function (buffer) {
          if (total > 0 && buffer.byteLength !== total) throw outdated();
          LSWeb.unpack(new Uint8Array(buffer), Module['dataFolder'] || '/data');
          entry.state = 2;
          progress(name, total, total);
        }).catch(function (error) {
          if (error.outdated && Module['onOutdated']) {
            console.warn('little-surgeon: ' + error.message + '; taking the new build');
            Module['onOutdated'](name);
            return new Promise(function () {});  // the page reloads
          }
          console.warn('little-surgeon: ' + error.message + '; trying again in 3 s or when back online');
          if (Module['onPackTrouble']) Module['onPackTrouble'](name, error.message);
          return LSWeb.pause(3000).then(attempt);
        });
      };
      entry.promise = attempt();
      return entry.promise;
    },

    // Resolves after `ms`, or as soon as the browser is back online.
    pause: function (ms) {
      return new Promise(function (resolve) {
        var done = function () {
          clearTimeout(timer);
          if (typeof window !== 'undefined') window.removeEventListener('online', done);
          resolve();
        };
        var timer = setTimeout(done, ms);
        if (typeof window !== 'undefined') window.addEventListener('online', done);
      });
    },

    // The child's language of the index's list ({code, pack}): ?lang= first,
    // then the browser's languages; the first the game has wins, a region
    // falling back to its language ("de-AT" to "de", "pt-PT" to "pt-BR"),
    // and English when none fits, as the desktop game reads its locale.
    chooseLanguage: function (offered) {
      var wanted = [];
      if (typeof location !== 'undefined') {
        var asked = new URLSearchParams(location.search).get('lang');
        if (asked) wanted.push(asked);
      }
      if (typeof navigator !== 'undefined') {
        wanted = wanted.concat(navigator.languages || (navigator.language ? [navigator.language] : []));
      }
      var tag = function (s) { return String(s).split(/[.@]/)[0].replace(/_/g, '-').toLowerCase(); };
      var primary = function (s) { return s.split('-')[0]; };
      for (var i = 0; i < wanted.length; ++i) {
        var w = tag(wanted[i]), j;
        if (!w) continue;
        for (j = 0; j < offered.length; ++j) if (offered[j].code.toLowerCase() === w) return offered[j];
        for (j = 0; j < offered.length; ++j) {
          if (primary(offered[j].code.toLowerCase()) === primary(w)) return offered[j];
        }
      }
      for (j = 0; j < offered.length; ++j) if (offered[j].code === 'en') return offered[j];
      return offered[0] || null;
    },

    // Before the game starts: the index, the first pack and the stored
    // settings. Called from the page's preRun; the page may have asked for
    // the index and the first pack already (Module.startFetches).
    prepare: function () {
      var folder = Module['dataFolder'] || '/data';
      var early = Module['startFetches'] || {};
      addRunDependency('little-surgeon-data');
      (early.index || fetch((Module['dataUrl'] || 'data/') + 'packs.json').then(function (r) {
        if (!r.ok) throw new Error('packs.json: HTTP ' + r.status);
        return r.text();
      })).then(function (text) {
        LSWeb.index = JSON.parse(text);
        FS.mkdirTree(folder);
        FS.writeFile(folder + '/packs.json', text);
        // The child's language pack comes with the first one, and no other.
        var language = LSWeb.chooseLanguage(LSWeb.index.languages || []);
        Module['language'] = language ? language.code : '';
        if (language && Module['onLanguage']) Module['onLanguage'](language);
        return Promise.all([LSWeb.fetchPack(LSWeb.index.first, early.first),
                            language ? LSWeb.fetchPack(language.pack) : null]);
      }).then(function () {
        removeRunDependency('little-surgeon-data');
      }).catch(function (error) {
        console.error('little-surgeon: the game data cannot be loaded: ' + error.message);
        if (Module['onFatal']) Module['onFatal'](error.message);
      });

      FS.mkdirTree('/persist');
      try {
        FS.mount(IDBFS, {}, '/persist');
      } catch (error) {
        LSWeb.warnSettings(error);
        return;
      }
      addRunDependency('little-surgeon-settings');
      FS.syncfs(true, function (error) {
        if (error) LSWeb.warnSettings(error);
        removeRunDependency('little-surgeon-settings');
      });
    },

    warnSettings: function (error) {
      if (LSWeb.settingsWarned) return;
      LSWeb.settingsWarned = true;
      console.warn('little-surgeon: the browser keeps no settings (' + (error && error.message || error) +
                   '); the game goes on and forgets them when the page closes');
    },

    syncSettings: function () {
      if (LSWeb.settingsSyncing) {
        LSWeb.settingsAgain = true;
        return;
      }
      LSWeb.settingsSyncing = true;
      FS.syncfs(false, function (error) {
        LSWeb.settingsSyncing = false;
        if (error) LSWeb.warnSettings(error);
        if (LSWeb.settingsAgain) {
          LSWeb.settingsAgain = false;
          LSWeb.syncSettings();
        }
      });
    },

    listenToPage: function () {
      var hidden = function (h) {
        if (runtimeInitialized) Module['_ls_web_page_hidden'](h ? 1 : 0);
      };
      document.addEventListener('visibilitychange', function () { hidden(document.hidden); });
      window.addEventListener('pagehide', function () { hidden(true); });
      window.addEventListener('pageshow', function () { hidden(document.hidden); });
    },
  },

  ls_web_pack_state__deps: ['$LSWeb'],
  ls_web_pack_state: function (name) {
    var entry = LSWeb.packs[UTF8ToString(name)];
    return entry ? entry.state : 0;
  },
  ls_web_pack_want__deps: ['$LSWeb'],
  ls_web_pack_want: function (name) {
    LSWeb.fetchPack(UTF8ToString(name));
  },
  ls_web_waiting: function (waiting) {
    if (Module['onWaiting']) Module['onWaiting'](!!waiting);
  },
  ls_web_settings_sync__deps: ['$LSWeb'],
  ls_web_settings_sync: function () {
    LSWeb.syncSettings();
  },
  ls_web_ended: function () {
    if (Module['onEnded']) Module['onEnded']();
  },
  // The game would not start (options it cannot read): the page says why.
  ls_web_refused: function (reason) {
    if (Module['onBadOptions']) Module['onBadOptions'](UTF8ToString(reason));
  },
  // The answer of window.LittleSurgeonHost[method](...args) as a malloc'd
  // string, or 0 when there is no such method.
  ls_web_host_call__deps: ['malloc'],
  ls_web_host_call: function (method, argsJson) {
    var host = (typeof window !== 'undefined' && window['LittleSurgeonHost']) || {};
    var fn = host[UTF8ToString(method)];
    if (typeof fn !== 'function') return 0;
    var answer;
    try {
      answer = fn.apply(host, JSON.parse(UTF8ToString(argsJson)));
    } catch (error) {
      console.warn('little-surgeon: the host\'s ' + UTF8ToString(method) + ' failed: ' + error);
      return 0;
    }
    var text = answer === undefined || answer === null ? '' : String(answer);
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },
});
