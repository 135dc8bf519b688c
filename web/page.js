// The page around the game: the query string as the game's command line,
// the progress bar while data downloads, sound unlocked on the first tap,
// the stand-in host (no adverts unless ?ads=1, analytics to the console,
// the more-games page behind a parental gate), the picture asking to turn
// the device upright, the system's back as the game's back key, the
// service worker, and window.LittleSurgeon for tests. A publisher replaces
// window.LittleSurgeonHost with a real advert and analytics service; a
// method it lacks is simply not called.
(function () {
  'use strict';
  var query = new URLSearchParams(location.search);
  var $ = function (id) { return document.getElementById(id); };
  var show = function (id, on) { $(id).style.display = on ? 'flex' : 'none'; };

  // --- what the start needs, asked for at once ---------------------------------
  // The wasm, the pack index and the first pack go out side by side while the
  // game's script is still on its way: the game itself would ask for the
  // index only once its wasm is compiled.
  var startFetches = {wasm: fetch('little-surgeon.wasm', {credentials: 'same-origin'})};
  startFetches.index = fetch('data/packs.json').then(function (r) {
    if (!r.ok) throw new Error('packs.json: HTTP ' + r.status);
    return r.text();
  });
  startFetches.first = startFetches.index.then(function (text) {
    return fetch('data/' + JSON.parse(text).first + '.pack');
  });
  // Whoever needs them reports their failures; an early one is not an
  // error of its own.
  startFetches.index.catch(function () {});
  startFetches.first.catch(function () {});
  var instantiateWasm = function (imports, receive) {
    var fromBytes = function () {
      return fetch('little-surgeon.wasm', {credentials: 'same-origin'}).then(function (r) {
        if (!r.ok) throw new Error('little-surgeon.wasm: HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    };
    var made = WebAssembly.instantiateStreaming
        ? WebAssembly.instantiateStreaming(startFetches.wasm, imports).catch(fromBytes) : fromBytes();
    made.then(function (result) { receive(result.instance, result.module); }, function (error) {
      console.error('little-surgeon: the game cannot start: ' + error.message);
      Module.onFatal(error.message);
    });
    return {};
  };

  // --- the command line ---------------------------------------------------
  // ?autoplay=1 lets the bot play level 1 only, ?autoplay=1,2 those two,
  // ?autoplay=all every level. A value the game cannot read (?seed=abc, a
  // bare ?autoplay) stops it with the reason on the page.
  var flags = ['mute'];
  var valued = ['seed', 'start', 'autoplay', 'monkey', 'until', 'banner-height', 'lang'];
  var args = [];
  flags.forEach(function (f) { if (query.has(f) && query.get(f) !== '0') args.push('--' + f); });
  valued.forEach(function (f) {
    if (!query.has(f)) return;
    if (f === 'autoplay' && query.get(f) === 'all') args.push('--autoplay');
    else args.push('--' + f + '=' + query.get(f));
  });
  if (query.has('script')) args.push('--script', '/automation/input.script');
  var automated = ['autoplay', 'monkey', 'script'].some(function (f) { return query.has(f); });

  // --- what covers the game -------------------------------------------------
  var covers = {card: false, gate: false, turned: false};
  var updateCovered = function () {
    var covered = covers.card || covers.gate || covers.turned;
    if (window.Module && Module.calledRun) Module._ls_web_covered(covered ? 1 : 0);
  };
  var setCover = function (what, on) { covers[what] = on; updateCovered(); };
  // A phone on its side, or any touch screen wider than tall (a tablet):
  // the game is drawn for portrait. A desktop window of any shape plays.
  var portrait = window.matchMedia(
      '(orientation: landscape) and (max-height: 600px), (orientation: landscape) and (pointer: coarse)');
  var turned = function () { setCover('turned', portrait.matches); };
  portrait.addEventListener ? portrait.addEventListener('change', turned) : portrait.addListener(turned);

  // --- the progress bar, and the picture for a level that needs the network --
  // `troubled` holds the packs whose last fetch failed: another pack coming
  // in (the fonts, from the cache) says nothing of the network.
  var started = false, waiting = false, troubled = {};
  var inTrouble = function () { return Object.keys(troubled).length > 0; };
  var progress = function (got, total) {
    $('progress').querySelector('.fill').style.width =
        (total > 0 ? Math.min(100, Math.round(100 * got / total)) : 50) + '%';
  };
  // While the game waits for a pack the network does not bring, the picture
  // replaces the bar; its house button (or the back key) leaves the level.
  var showWaiting = function () {
    show('progress', started && waiting && !inTrouble());
    show('offline', started && waiting && inTrouble());
  };
  $('offline-home').addEventListener('click', function () {
    if (window.Module && Module.calledRun) Module._ls_web_leave_wait();
  });
  show('progress', true);

  // --- the stand-in host --------------------------------------------------------
  var ads = query.get('ads') === '1';
  var ratio = function () { return window.devicePixelRatio || 1; };
  var bannerCss = 50;
  var closeCard = function () { show('card', false); setCover('card', false); };
  // Under automation (a bot, a monkey, a script) an advert ends by itself
  // after a moment, so the run goes on with the adverts shown.
  var cardTimer = null;
  var card = function (title) {
    if (!ads) return;
    $('card-title').textContent = title + ' (stand-in)';
    show('card', true);
    setCover('card', true);
    if (automated) {
      clearTimeout(cardTimer);
      cardTimer = setTimeout(closeCard, 1000);
    }
  };
  $('card').addEventListener('click', closeCard);
  $('card').addEventListener('touchend', function (e) { e.preventDefault(); closeCard(); });

  // A grown-up presses and holds for 2 s; a child's tap does nothing.
  var gateTimer = null, gateStart = 0, gateDone = null;
  var gateRelease = function () {
    clearInterval(gateTimer);
    gateTimer = null;
    $('gate').querySelector('.hold').style.setProperty('--held', '0%');
  };
  var gatePress = function (e) {
    e.preventDefault();
    gateStart = Date.now();
    gateTimer = setInterval(function () {
      var held = (Date.now() - gateStart) / 2000;
      $('gate').querySelector('.hold').style.setProperty('--held', Math.min(100, held * 100) + '%');
      if (held >= 1) {
        gateRelease();
        closeGate();
        if (gateDone) gateDone();
      }
    }, 50);
  };
  var closeGate = function () { show('gate', false); setCover('gate', false); };
  var hold = $('gate').querySelector('.hold');
  ['mousedown', 'touchstart'].forEach(function (t) { hold.addEventListener(t, gatePress); });
  ['mouseup', 'mouseleave', 'touchend', 'touchcancel'].forEach(function (t) {
    hold.addEventListener(t, gateRelease);
  });
  $('gate').querySelector('button').addEventListener('click', closeGate);
  var parentalGate = function (then) {
    gateDone = then;
    show('gate', true);
    setCover('gate', true);
  };

  if (!window.LittleSurgeonHost) {
    var strip = function (id, on) {
      if (!ads) return;
      var el = $(id);
      el.style.top = id === 'banner' ? '0' : bannerCss + 'px';
      el.style.height = (id === 'banner' ? bannerCss : 250) + 'px';
      show(id, on);
    };
    window.LittleSurgeonHost = {
      bannerHeight: function () { return ads ? String(Math.round(bannerCss * ratio())) : '0'; },
      bannerAdTop: function () { strip('banner', true); },
      hideBanner: function () { strip('banner', false); },
      rectangleBannerTopPortrait: function () { strip('rectangle', true); },
      rectangleBannerHide: function () { strip('rectangle', false); },
      interstitialAd: function () { card('Full-screen advert'); },
      showRewardedVideo: function () { card('Rewarded video'); },
      moreApps: function () {
        parentalGate(function () {
          if (ads) card('More-games page');
          else console.log('little-surgeon host: the more-games page would open here');
        });
      },
      fribase_event: function (name) { console.log('little-surgeon analytics: ' + name); },
    };
  }

  // --- sound on the first tap ------------------------------------------------------
  var unlock = function () {
    if (!Module.littleSurgeonAudio) return;
    Module.littleSurgeonAudio.unlock();
    window.removeEventListener('touchend', unlock, true);
    window.removeEventListener('click', unlock, true);
  };
  window.addEventListener('touchend', unlock, true);
  window.addEventListener('click', unlock, true);

  // Back closes an advert, as on a phone, and never reaches the game then.
  window.addEventListener('keyup', function (e) {
    if ((e.key === 'Escape' || e.key === 'Backspace') && (covers.card || covers.gate)) {
      e.stopImmediatePropagation();
      e.preventDefault();
      closeCard();
      closeGate();
    }
  }, true);

  // --- a new build -------------------------------------------------------------------
  // A new build's worker waits while this page runs. It takes over when the
  // page starts again (before the game has started, so never under a level),
  // or when this page finds a pack of the new build on the server: an old
  // page never unpacks a new pack.
  var workers = 'serviceWorker' in navigator && query.get('sw') !== '0';
  var takingOver = false;
  // Once a minute at most: a server whose files disagree with each other (a
  // new version still being put up) would otherwise reload the page for ever.
  var reloadForNewBuild = function () {
    var key = 'little-surgeon-reloaded-for-a-new-build', last = 0;
    try {
      last = Number(sessionStorage.getItem(key)) || 0;
      sessionStorage.setItem(key, String(Date.now()));
    } catch (e) {}
    if (Date.now() - last < 60000) {
      Module.onFatal('a new version of the game is being put up; reload the page in a minute');
    } else {
      location.reload();
    }
  };
  var takeNewBuild = function (evenWithoutWorker) {
    if (takingOver) return;
    takingOver = true;
    if (!workers || !navigator.serviceWorker.controller) {
      if (evenWithoutWorker) reloadForNewBuild();
      return;
    }
    navigator.serviceWorker.addEventListener('controllerchange', reloadForNewBuild);
    navigator.serviceWorker.getRegistration().then(function (registration) {
      if (!registration) return reloadForNewBuild();
      var ask = function (worker) {
        if (worker.state === 'installed') return worker.postMessage('take-over');
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed') worker.postMessage('take-over');
          if (worker.state === 'redundant') reloadForNewBuild();
        });
      };
      if (registration.waiting) return ask(registration.waiting);
      if (registration.installing) return ask(registration.installing);
      registration.addEventListener('updatefound', function () { ask(registration.installing); });
      registration.update().then(function () {
        if (!registration.installing && !registration.waiting) reloadForNewBuild();
      }, reloadForNewBuild);
    });
  };
  if (workers && navigator.serviceWorker.controller) {
    navigator.serviceWorker.getRegistration().then(function (registration) {
      if (registration && registration.waiting && !started) takeNewBuild(false);
    });
  }

  // --- the system's back --------------------------------------------------------------
  // One history entry of the page's own stands in front of where the page
  // was opened: the system's back (a phone's back gesture, the installed
  // app's back button) steps off it, the game takes that as its back key
  // (the exit popup in a surgery, the title from the level screen, the end
  // of the game on the title), and the entry is put back. Once the game has
  // ended the entry goes, so the next back leaves the page.
  var ended = false;
  var ownEntry = function (state) { return !!(state && state.littleSurgeon); };
  var standInFront = function () {
    if (!ownEntry(history.state)) history.pushState({littleSurgeon: 'back'}, '');
  };
  window.addEventListener('popstate', function (e) {
    if (ended || ownEntry(e.state)) return;
    standInFront();
    if (covers.card || covers.gate) {
      closeCard();
      closeGate();
    } else if (window.Module && Module.calledRun) {
      Module._ls_web_back();
    }
  });

  // --- the game -----------------------------------------------------------------------
  window.Module = {
    canvas: $('canvas'),
    arguments: args,
    dataUrl: 'data/',
    musicUrl: 'data/music/',
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    preRun: [function () {
      Module.littleSurgeon.prepare();
      if (query.has('script')) {
        addRunDependency('little-surgeon-script');
        fetch(query.get('script')).then(function (r) { return r.text(); }).then(function (text) {
          FS.mkdirTree('/automation');
          FS.writeFile('/automation/input.script', text);
          removeRunDependency('little-surgeon-script');
        });
      }
    }],
    // Automation at the clock's pace rather than as fast as the page ticks.
    realPace: query.get('pace') === 'real',
    startFetches: startFetches,
    instantiateWasm: instantiateWasm,
    onPackProgress: function (name, got, total) {
      progress(got, total);
      if (name in troubled) {
        delete troubled[name];
        showWaiting();
      }
    },
    onPackTrouble: function (name) {
      troubled[name] = true;
      showWaiting();
    },
    onOutdated: function () { takeNewBuild(true); },
    onWaiting: function (on) {
      if (on && !waiting) progress(0, 1);
      waiting = on;
      showWaiting();
    },
    // The game drew its first scene in the animation frame that began then.
    onFirstFrame: function (at) { window.LittleSurgeon.firstFrameAt = at; },
    onRuntimeInitialized: function () {
      started = true;
      standInFront();
      show('progress', false);
      turned();
      updateCovered();
      // Offline play: the worker keeps what the page has fetched so far
      // (the server answers it with 304s) and every pack fetched later.
      if (workers) {
        navigator.serviceWorker.register('sw.js').catch(function (e) {
          console.warn('little-surgeon: no offline play (' + e.message + ')');
        });
      }
    },
    // The game chose the child's language (library_web.js): the page's own
    // covers take its words from the index, each by the name of its place.
    onLanguage: function (language) {
      var words = language.words || {};
      document.documentElement.lang = language.code;
      document.querySelectorAll('[data-word]').forEach(function (el) {
        var w = words[el.getAttribute('data-word')];
        if (w) el.textContent = w;
      });
      document.querySelectorAll('[data-word-label]').forEach(function (el) {
        var w = words[el.getAttribute('data-word-label')];
        if (w) el.setAttribute('aria-label', w);
      });
    },
    onEnded: function () {
      ended = true;
      if (ownEntry(history.state)) history.back();
      show('ended', true);
      $('ended').addEventListener('click', function () { location.reload(); });
    },
    onFatal: function (message) {
      show('offline', false);
      show('progress', true);
      $('progress').querySelector('p').textContent = 'The game cannot load: ' + message;
    },
    // The game refused its options: the page says why instead of staying black.
    onBadOptions: function (message) {
      $('progress').querySelector('.bar').style.display = 'none';
      $('progress').querySelector('p').textContent =
          'The game cannot start: ' + message + ' (the address asked for ' + location.search + ')';
      show('progress', true);
    },
  };

  // For tests and tools: the game's state as --dump writes it, and how the
  // page's automation ended (-1 while it runs or when there is none).
  window.LittleSurgeon = {
    ready: function () { return started; },
    dump: function () { return JSON.parse(UTF8ToString(Module._ls_web_dump())); },
    dumpText: function () { return UTF8ToString(Module._ls_web_dump()); },
    status: function () { return Module._ls_web_session_status(); },
    // The wasm memory only grows: its size now is its peak so far.
    heapBytes: function () { return Module.HEAP8.length; },
    // Pictures decoded on the page's main thread and by its worker so far,
    // and the worker's state.
    decodes: function () {
      return {mainThread: Module._ls_web_decodes(0), worker: Module._ls_web_decodes(1),
              decoder: ['starting', 'running', 'none'][Module._ls_web_decodes(2)]};
    },
    firstFrameAt: 0,
  };
})();
