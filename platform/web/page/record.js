// The Record button's video: the screen's own pixels (Module.velmarikScreen)
// enlarged into a frame of its own, 960x720 (4:3, no bars), whatever the
// window or full screen does meanwhile, with the sound as the demo makes it
// (the viewer's volume aside). MP4 where the browser writes it, else WebM,
// given its duration and index afterwards (webm_seekable.js), so that
// players can seek either.
(function () {
  'use strict';

  var WIDTH = 960;
  var HEIGHT = 720;
  // The containers and codecs in the order taken, with the file's extension.
  var TYPES = [
    ['video/mp4;codecs=avc1,opus', 'mp4'],
    ['video/mp4', 'mp4'],
    ['video/webm;codecs=vp9,opus', 'webm'],
    ['video/webm;codecs=vp8,opus', 'webm'],
    ['video/webm', 'webm'],
  ];

  function chosenType() {
    if (typeof MediaRecorder === 'undefined' || !HTMLCanvasElement.prototype.captureStream) return null;
    for (var i = 0; i < TYPES.length; i++) {
      if (MediaRecorder.isTypeSupported(TYPES[i][0])) return TYPES[i];
    }
    return null;
  }

  // Draws `screen` into the frame as the sharp look does: enlarged by whole
  // multiples, then smoothed to the frame's size.
  function drawFrame(frame, screen, prescaled) {
    var mx = Math.max(1, Math.floor(WIDTH / screen.width));
    var my = Math.max(1, Math.floor(HEIGHT / screen.height));
    if (prescaled.width !== screen.width * mx || prescaled.height !== screen.height * my) {
      prescaled.width = screen.width * mx;
      prescaled.height = screen.height * my;
    }
    var pg = prescaled.getContext('2d', { alpha: false });
    pg.imageSmoothingEnabled = false;
    pg.drawImage(screen, 0, 0, prescaled.width, prescaled.height);
    var g = frame.getContext('2d', { alpha: false });
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'low';
    g.drawImage(prescaled, 0, 0, WIDTH, HEIGHT);
  }

  // Resolves to `blob` (a recorded WebM) with a duration and an index; to
  // `blob` itself, and a warning, should it not read as one.
  function seekable(blob) {
    return blob.arrayBuffer().then(function (buffer) {
      return new Blob(velmarikWebmSeekable(new Uint8Array(buffer)), { type: blob.type });
    }).catch(function (error) {
      console.warn('Record: the video is saved as recorded, without an index: ' + error.message);
      return blob;
    });
  }

  function save(blob, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  // Starts recording `screen` (a canvas) and `audio` ({ context, analyser },
  // or null before the sound exists). Returns { stop(), hold(on) }: stop
  // ends it and downloads the file; hold(true) leaves out the time until
  // hold(false), while the page holds the demo.
  function start(screen, audio) {
    var type = chosenType();
    var frame = document.createElement('canvas');
    frame.width = WIDTH;
    frame.height = HEIGHT;
    var prescaled = document.createElement('canvas');
    drawFrame(frame, screen, prescaled);
    var stream = frame.captureStream();
    if (audio) {
      var destination = audio.context.createMediaStreamDestination();
      audio.analyser.connect(destination);
      destination.stream.getAudioTracks().forEach(function (t) { stream.addTrack(t); });
    }
    var recorder = new MediaRecorder(stream, { mimeType: type[0] });
    var pieces = [];
    var drawing = true;
    (function draw() {
      if (!drawing) return;
      drawFrame(frame, screen, prescaled);
      requestAnimationFrame(draw);
    })();
    recorder.ondataavailable = function (e) { if (e.data.size) pieces.push(e.data); };
    recorder.onstop = function () {
      drawing = false;
      stream.getTracks().forEach(function (t) { t.stop(); });
      if (destination) audio.analyser.disconnect(destination);
      var blob = new Blob(pieces, { type: type[0].split(';')[0] });
      var name = 'velmarik.' + type[1];
      if (type[1] === 'webm') seekable(blob).then(function (b) { save(b, name); });
      else save(blob, name);
    };
    recorder.start(1000);
    return {
      stop: function () { recorder.stop(); },
      hold: function (on) {
        if (on && recorder.state === 'recording') recorder.pause();
        if (!on && recorder.state === 'paused') recorder.resume();
      },
    };
  }

  window.velmarikRecord = { supported: function () { return chosenType() !== null; }, start: start };
})();
