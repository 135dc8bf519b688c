// Offline play and clean updates. Each build has a cache of its own
// (@VERSION@ is a hash of the whole site). Installing keeps what a first
// visit has already fetched by the title (the browser's HTTP cache answers
// most of it with a 304), and every later file of the build as it is first
// fetched: a level's pack when the level is chosen or prefetched, the music
// when it starts. Every file is checked against its digest, so the cache
// never holds a file of another build and an open page never gets one.
//
// A new build's worker waits: it takes over when the page starts again and
// asks for it (before the game has started), or when a page of the old build
// finds a pack of the new one on the server. Its activation then drops the
// caches of other builds.
'use strict';
var CACHE = 'little-surgeon-@VERSION@';
var CORE = [
@CORE@];
var DIGESTS = {
@DIGESTS@};

// './data/start.pack' for a URL of this site, null for anything else.
function pathOf(url) {
  var scope = new URL(self.registration.scope);
  var u = new URL(url);
  if (u.origin !== scope.origin || u.pathname.indexOf(scope.pathname) !== 0) return null;
  var path = './' + u.pathname.substring(scope.pathname.length);
  return path === './' ? './index.html' : path;
}

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return ('0' + b.toString(16)).slice(-2);
  }).join('');
}

// The file of this build at `path`, from the network, as a response to keep;
// rejects with .otherBuild set when the server has another build's file.
function fetchChecked(path, init) {
  return fetch(path, init).then(function (response) {
    if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
    var type = response.headers.get('Content-Type');
    return response.arrayBuffer().then(function (body) {
      return crypto.subtle.digest('SHA-256', body).then(function (digest) {
        if (hex(digest) !== DIGESTS[path]) {
          var error = new Error(path + ' on the server is of another build');
          error.otherBuild = true;
          throw error;
        }
        return new Response(body, {headers: type ? {'Content-Type': type} : {}});
      });
    });
  });
}

// The child's language pack came with the first pack, before this worker
// ran: whichever language packs the browser's own cache holds are kept too,
// and no other language's is fetched.
var LANGUAGE_PACKS = Object.keys(DIGESTS).filter(function (path) {
  return /^\.\/data\/lang-[^\/]+\.pack$/.test(path);
});

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    var keep = function (path, init) {
      return fetchChecked(path, init).then(function (response) { return cache.put(path, response); });
    };
    return Promise.all(CORE.map(function (path) { return keep(path); }).concat(
        LANGUAGE_PACKS.map(function (path) {
          return keep(path, {cache: 'only-if-cached', mode: 'same-origin'}).catch(function () {});
        })));
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('little-surgeon-') === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () {
    // A first visit's page is served from here from now on, so the packs it
    // fetches next are kept.
    return self.clients.claim();
  }));
});

// The query string only drives the game (seed, script, ...): the page is the
// same file whatever it says. A file of another build is answered 409.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  var path = pathOf(event.request.url);
  if (path === null || !(path in DIGESTS)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(path).then(function (hit) {
      if (hit) return hit;
      return fetchChecked(path).then(function (response) {
        return cache.put(path, response.clone()).then(function () { return response; });
      }, function (error) {
        if (!error.otherBuild) throw error;
        return new Response('', {status: 409, statusText: 'Another build'});
      });
    });
  }));
});
