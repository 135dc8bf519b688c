// Test programs built to wasm see the shell's environment under node, as they
// do natively (fixture folders, XDG_DATA_HOME, HOME).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var key in process.env) {
    ENV[key] = process.env[key];
  }
});
