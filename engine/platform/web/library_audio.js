// Web Audio for the web platform. Effects: each file is read from the data
// folder and decoded by the browser once; a voice is a buffer source through
// its own gain and stereo panner, its pitch the playback rate. Pausing all
// remembers where each voice was and starts it there again on resume. The
// music is a media element, streamed from its URL. Browsers keep sound off
// until the first tap: the page calls unlock() on touchend or click.
mergeInto(LibraryManager.library, {
  $LSAudio__postset: 'Module["littleSurgeonAudio"] = LSAudio;',
  $LSAudio: {
    context: null,
    buffers: {},  // path -> Promise of AudioBuffer (null when it cannot decode)
    voices: {},   // id -> voice
    nextId: 1,
    unlocked: false,
    hidden: false,
    music: null,
    musicName: '',
    musicLoop: true,
    musicVolume: 1,

    ctx: function () {
      if (!LSAudio.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return null;
        LSAudio.context = new Context();
      }
      return LSAudio.context;
    },

    buffer: function (path) {
      if (!LSAudio.buffers[path]) {
        var bytes = FS.readFile(path);
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        LSAudio.buffers[path] = new Promise(function (resolve) {
          LSAudio.ctx().decodeAudioData(copy, resolve, function () {
            console.warn('little-surgeon: the browser cannot decode ' + path);
            resolve(null);
          });
        });
      }
      return LSAudio.buffers[path];
    },

    start: function (voice, offset) {
      var ctx = LSAudio.ctx();
      var source = ctx.createBufferSource();
      source.buffer = voice.buffer;
      source.loop = voice.loop;
      source.playbackRate.value = voice.pitch;
      source.connect(voice.input);
      source.onended = function () {
        if (voice.source === source && !voice.loop && !voice.paused) delete LSAudio.voices[voice.id];
      };
      voice.source = source;
      voice.startedAt = ctx.currentTime;
      voice.offset = offset;
      source.start(0, offset);
    },

    play: function (path, loop, pitch, pan, gain) {
      var id = LSAudio.nextId++;
      // Before the first tap the page may not sound; what it asked for then
      // is not kept to burst out at the tap.
      if (!LSAudio.unlocked) return id;
      var ctx = LSAudio.ctx();
      if (!ctx) return id;
      var voice = {id: id, loop: loop, pitch: pitch > 0 ? pitch : 1, paused: false, source: null};
      var gainNode = ctx.createGain();
      gainNode.gain.value = gain;
      voice.input = gainNode;
      if (ctx.createStereoPanner) {
        var panner = ctx.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, pan));
        gainNode.connect(panner);
        panner.connect(ctx.destination);
      } else {
        gainNode.connect(ctx.destination);
      }
      LSAudio.voices[id] = voice;
      LSAudio.buffer(path).then(function (buffer) {
        if (!buffer || LSAudio.voices[id] !== voice) return;  // stopped before it was decoded
        voice.buffer = buffer;
        if (!voice.paused) LSAudio.start(voice, 0);
      });
      return id;
    },

    stop: function (id) {
      var voice = LSAudio.voices[id];
      if (!voice) return;
      delete LSAudio.voices[id];
      if (voice.source) {
        try { voice.source.stop(); } catch (e) {}
      }
      voice.input.disconnect();
    },

    where: function (voice) {
      var played = (LSAudio.ctx().currentTime - voice.startedAt) * voice.pitch + voice.offset;
      var length = voice.buffer.duration;
      return voice.loop ? played % length : Math.min(played, length);
    },

    pauseAll: function () {
      Object.keys(LSAudio.voices).forEach(function (id) {
        var voice = LSAudio.voices[id];
        if (voice.paused) return;
        voice.paused = true;
        if (voice.source) {
          voice.resumeAt = LSAudio.where(voice);
          var source = voice.source;
          voice.source = null;
          try { source.stop(); } catch (e) {}
        }
      });
    },

    resumeAll: function () {
      Object.keys(LSAudio.voices).forEach(function (id) {
        var voice = LSAudio.voices[id];
        if (!voice.paused) return;
        voice.paused = false;
        if (voice.buffer) {
          var at = voice.resumeAt || 0;
          if (!voice.loop && at >= voice.buffer.duration) {
            LSAudio.stop(voice.id);
          } else {
            LSAudio.start(voice, at);
          }
        }
      });
    },

    // The music plays once the page may sound and while it is on screen.
    updateMusic: function () {
      if (!LSAudio.musicName) {
        if (LSAudio.music) LSAudio.music.pause();
        return;
      }
      // Nothing downloads before the player's first tap.
      if (!LSAudio.unlocked) return;
      if (!LSAudio.music) LSAudio.music = new Audio();
      var url = (Module['musicUrl'] || 'data/music/') + encodeURIComponent(LSAudio.musicName);
      if (LSAudio.music.getAttribute('src') !== url) LSAudio.music.src = url;
      LSAudio.music.loop = LSAudio.musicLoop;
      LSAudio.music.volume = Math.max(0, Math.min(1, LSAudio.musicVolume));
      if (!LSAudio.hidden) {
        var playing = LSAudio.music.play();
        if (playing && playing.catch) playing.catch(function () {});
      } else {
        LSAudio.music.pause();
      }
    },

    unlock: function () {
      var ctx = LSAudio.ctx();
      LSAudio.unlocked = true;
      if (ctx && !LSAudio.hidden) ctx.resume();
      LSAudio.updateMusic();
    },

    setHidden: function (hidden) {
      LSAudio.hidden = hidden;
      var ctx = LSAudio.context;
      if (ctx) {
        if (hidden) ctx.suspend();
        else if (LSAudio.unlocked) ctx.resume();
      }
      LSAudio.updateMusic();
    },
  },

  ls_audio_play__deps: ['$LSAudio'],
  ls_audio_play: function (path, loop, pitch, pan, gain) {
    return LSAudio.play(UTF8ToString(path), !!loop, pitch, pan, gain);
  },
  ls_audio_stop__deps: ['$LSAudio'],
  ls_audio_stop: function (id) { LSAudio.stop(id); },
  ls_audio_stop_all__deps: ['$LSAudio'],
  ls_audio_stop_all: function () { Object.keys(LSAudio.voices).forEach(LSAudio.stop); },
  ls_audio_pause_all__deps: ['$LSAudio'],
  ls_audio_pause_all: function () { LSAudio.pauseAll(); },
  ls_audio_resume_all__deps: ['$LSAudio'],
  ls_audio_resume_all: function () { LSAudio.resumeAll(); },
  ls_audio_music__deps: ['$LSAudio'],
  ls_audio_music: function (name, loop) {
    LSAudio.musicName = UTF8ToString(name);
    LSAudio.musicLoop = !!loop;
    LSAudio.updateMusic();
  },
  ls_audio_music_stop__deps: ['$LSAudio'],
  ls_audio_music_stop: function () {
    LSAudio.musicName = '';
    LSAudio.updateMusic();
  },
  ls_audio_music_volume__deps: ['$LSAudio'],
  ls_audio_music_volume: function (volume) {
    LSAudio.musicVolume = volume;
    if (LSAudio.music) LSAudio.music.volume = Math.max(0, Math.min(1, volume));
  },
  ls_audio_set_hidden__deps: ['$LSAudio'],
  ls_audio_set_hidden: function (hidden) { LSAudio.setHidden(!!hidden); },
});
