// The browser's side of the web backend (web_backend.cpp): the canvas and
// its looks, Web Audio, the waits that hand the thread to the page, pause,
// volume, full screen and screenshots. The page (page.js, controls.js)
// gives it the canvas and takes its controls from `Module` (velmarikPause,
// velmarikVolume, ...); it hears of the program through Module's
// velmarikStarted, velmarikHeld, velmarikAbortComing, velmarikAbortGone,
// velmarikTextScreen (the text screen's characters, for a screen reader)
// and velmarikEnded.
//
// The C side calls these as plain functions (web_library.h); web_wait and
// web_wait_visible return only after the page has run its events (ASYNCIFY).
//
// The build puts the looks' shaders (platform/look/look.vert, look.frag)
// in place of their names in at signs, as strings, and the layout of
// web_place_picture's answer (cmake/web.cmake).

mergeInto(LibraryManager.library, {
  $VM__deps: ['$Asyncify', 'web_place_picture'],
  $VM: {
    canvas: null,        // the visible canvas
    source: null,        // the screen's own pixels as last drawn (320x200 or 720x400), a canvas
    pixels: 0,           // the screen's own RGBA pixels in the program's memory (web_show)
    indexes: 0,          // the same as palette indexes
    palette: 0,          // and their 256 RGBA colours
    width: 0,            // the screen's size (320x200 or 720x400)
    height: 0,
    fresh: false,        // a screen the GPU has not been given yet
    gl: null,            // the WebGL2 drawing ({ gl, program, its uniforms and textures }); null: a 2D canvas
    place: '',           // where the picture went on the 2D canvas last time
    dirty: true,         // the visible canvas needs drawing
    ratio: 0,            // the device pixel ratio it was drawn for
    wake: null,          // ends the wait in progress early (a key came, the page was hidden or shown)
    due: Infinity,       // when that wait ends (performance.now()): at the first animation frame from then on
    audio: null,         // the AudioContext, from the first key on
    audioRan: false,     // and it has run
    analyser: null,      // the sound as made, before the viewer's volume
    gain: null,          // the viewer's volume, the last stop before the loudspeaker
    volume: 1,           // that volume, 0 (muted) to 1, kept for a context yet to come
    paused: false,       // the viewer paused the machine
    release: null,       // ends the hold in progress (web_wait_visible)
    releaseForSeek: null,  // ends it for a seek, the machine still held
    audioTime: 0,        // where the next sound chunk starts, on the context's clock
    audioLead: 0.08,     // how far ahead of that clock a timeline starts, in seconds
    pending: null,       // rendered sound not yet scheduled: [left, right] Float32Arrays
    pendingFrames: 0,
    scheduled: [],       // the sound chunks scheduled and not yet over, which a seek stops
    shots: 0,            // screenshots taken, for their names
    placed: @WEB_PLACED@,  // web_place_picture's answer, the word of each field (cmake/web.cmake)

    // Draws the screen onto the visible canvas in the chosen look, at the
    // canvas's own device pixels, so that the browser only copies it to the
    // screen. The program places it (web_place_picture); the GPU draws the
    // look where the page has WebGL2 on one, the program otherwise, in one
    // pass as the window does without a GPU.
    draw: function () {
      var c = VM.canvas;
      var ratio = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(c.clientWidth * ratio));
      var h = Math.max(1, Math.round(c.clientHeight * ratio));
      var resized = c.width !== w || c.height !== h;
      if (resized) {
        c.width = w;
        c.height = h;
      }
      if (VM.gl) VM.drawWebGL(w, h);
      else VM.draw2D(w, h, resized);
      // The screen's own pixels too, for screenshots and recordings.
      var s = VM.source, sw = VM.width, sh = VM.height;
      if (s.width !== sw || s.height !== sh) {
        s.width = sw;
        s.height = sh;
      }
      var own = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, VM.pixels, sw * sh * 4), sw, sh);
      s.getContext('2d', { alpha: false }).putImageData(own, 0, 0);
      VM.dirty = false;
    },

    // The look drawn by the program into the picture's rectangle, put onto
    // the canvas in one call.
    draw2D: function (w, h, resized) {
      // Opaque: the page need not blend it with what lies behind.
      var g = VM.canvas.getContext('2d', { alpha: false });
      var p = _web_place_picture(w, h, 1) >> 2, f = VM.placed;
      var x = HEAP32[p + f.x], y = HEAP32[p + f.y], dw = HEAP32[p + f.w], dh = HEAP32[p + f.h];
      // The borders stay black until the picture's place changes; until
      // then only the picture's rows that changed are put again.
      var place = [w, h, x, y, dw, dh].join();
      var first = HEAP32[p + f.first_row], end = HEAP32[p + f.end_row];
      if (resized || place !== VM.place) {
        g.fillStyle = '#000';
        g.fillRect(0, 0, w, h);
        VM.place = place;
        first = 0;
        end = dh;
      }
      // A canvas a few pixels small holds no picture.
      if (dw === 0 || dh === 0) return;
      if (first === end) return;
      var drawn = new Uint8ClampedArray(HEAPU8.buffer, HEAPU32[p + f.pixels], dw * dh * 4);
      g.putImageData(new ImageData(drawn, dw, dh), x, y, 0, first, dw, end - first);
    },

    // The same look from the looks' fragment shader: the screen's indexes
    // and palette go up as textures, the GPU looks them up and scales.
    drawWebGL: function (w, h) {
      var s = VM.gl, gl = s.gl;
      var p = _web_place_picture(w, h, 0) >> 2, f = VM.placed;
      var key = VM.width + 'x' + VM.height;
      gl.activeTexture(gl.TEXTURE0);
      if (!s.indexes[key]) s.indexes[key] = VM.texture(gl, gl.R8, gl.RED, VM.width, VM.height);
      gl.bindTexture(gl.TEXTURE_2D, s.indexes[key]);
      if (VM.fresh) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, VM.width, VM.height, gl.RED, gl.UNSIGNED_BYTE,
                         HEAPU8.subarray(VM.indexes, VM.indexes + VM.width * VM.height));
        gl.activeTexture(gl.TEXTURE1);
        gl.bindTexture(gl.TEXTURE_2D, s.palette);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 256, 1, gl.RGBA, gl.UNSIGNED_BYTE,
                         HEAPU8.subarray(VM.palette, VM.palette + 1024));
        VM.fresh = false;
      }
      gl.viewport(0, 0, w, h);
      gl.uniform4i(s.rect, HEAP32[p + f.x], HEAP32[p + f.y], HEAP32[p + f.w], HEAP32[p + f.h]);
      gl.uniform1i(s.outputHeight, h);
      gl.uniform1i(s.look, HEAP32[p + f.look]);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    },

    texture: function (gl, format, layout, w, h) {
      var t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texImage2D(gl.TEXTURE_2D, 0, format, w, h, 0, layout, gl.UNSIGNED_BYTE, null);
      return t;
    },

    // Whether WebGL's renderer is known to be a GPU: not a software one
    // (SwiftShader, Mesa's llvmpipe), on which the program's own drawing
    // costs a fraction of a core where WebGL takes more than one, nor one
    // that hides its name. Chromium and WebKit name only themselves in
    // RENDERER; WebKit names the renderer "Apple GPU" whatever it is, which
    // holds on Apple's systems (their WebGL is always Metal's) but not on
    // others (WebKitGTK says so over llvmpipe too).
    gpuWebGL: function (gl) {
      var renderer = String(gl.getParameter(gl.RENDERER));
      if (renderer === 'WebKit WebGL') {
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        if (info) renderer = String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL));
      }
      if (renderer === 'Apple GPU') return /Macintosh|iPhone|iPad/.test(navigator.userAgent);
      return !/SwiftShader|llvmpipe|softpipe|Software|^WebKit WebGL$/i.test(renderer);
    },

    // WebGL2 on the visible canvas with the looks' shaders, where the
    // browser has it on a GPU (or the page was told to take it anyway:
    // window.velmarikForceWebGL, for tests); false otherwise, leaving the
    // canvas to the 2D drawing.
    openWebGL: function () {
      // Kept drawn (preserveDrawingBuffer): a canvas saved or copied from
      // the browser's menu shows the picture, not black.
      var gl = window.WebGL2RenderingContext && VM.canvas.getContext('webgl2', {
        alpha: false, antialias: false, depth: false, stencil: false, preserveDrawingBuffer: true });
      if (!gl) return false;
      if (!VM.gpuWebGL(gl) && !window.velmarikForceWebGL) return VM.closeWebGL(gl, '');
      var why = '';
      var shader = function (kind, text) {
        var made = gl.createShader(kind);
        gl.shaderSource(made, text);
        gl.compileShader(made);
        if (!gl.getShaderParameter(made, gl.COMPILE_STATUS)) why = why || gl.getShaderInfoLog(made);
        return made;
      };
      var program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER, @LOOK_VERTEX_SHADER@));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER, @LOOK_FRAGMENT_SHADER@));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) why = why || gl.getProgramInfoLog(program);
      if (gl.isContextLost()) why = why || 'the context was lost';
      if (why) return VM.closeWebGL(gl, 'WebGL cannot draw the looks: ' + why.trim());
      gl.useProgram(program);
      gl.uniform1i(gl.getUniformLocation(program, 'u_indexes'), 0);
      gl.uniform1i(gl.getUniformLocation(program, 'u_palette'), 1);
      gl.bindVertexArray(gl.createVertexArray());
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      gl.activeTexture(gl.TEXTURE1);
      VM.gl = {
        gl: gl,
        rect: gl.getUniformLocation(program, 'u_rect'),
        outputHeight: gl.getUniformLocation(program, 'u_output_height'),
        look: gl.getUniformLocation(program, 'u_look'),
        palette: VM.texture(gl, gl.RGBA8, gl.RGBA, 256, 1),
        indexes: {},   // a texture for each screen size
      };
      // A GPU reset or a driver's refusal takes WebGL away for good.
      VM.canvas.addEventListener('webglcontextlost', function () {
        if (VM.gl && VM.gl.gl === gl) VM.closeWebGL(gl, 'WebGL was lost');
      });
      VM.fresh = true;
      return true;
    },

    // Leaves WebGL for the 2D drawing: a canvas that had a WebGL context
    // takes no other, so a fresh one takes its place. Says `why`, if any,
    // in the console; returns false.
    closeWebGL: function (gl, why) {
      if (why) console.warn(why + '; the page draws without the GPU');
      var lose = gl.getExtension('WEBGL_lose_context');
      var old = VM.canvas;
      VM.canvas = old.cloneNode(false);
      old.replaceWith(VM.canvas);
      Module.canvas = VM.canvas;
      if (lose && !gl.isContextLost()) lose.loseContext();
      VM.gl = null;
      VM.place = '';
      VM.dirty = true;
      Module.velmarikDrawing = '2d';
      return false;
    },

    // Every animation frame: the program's wait ends if it is due, so that
    // what the program then draws is shown in this frame, and the canvas is
    // drawn if anything changed.
    frame: function () {
      requestAnimationFrame(VM.frame);
      if (VM.wake && performance.now() >= VM.due) VM.wake();
      // A window moved to a screen of another density resizes nothing.
      if (window.devicePixelRatio !== VM.ratio) {
        VM.ratio = window.devicePixelRatio;
        VM.dirty = true;
      }
      if (VM.dirty && VM.pixels) VM.draw();
    },

    // The page holds the machine while it is hidden or paused.
    held: function () {
      return document.hidden || VM.paused;
    },

    // Pauses the machine at its next wait, or lets it go on; the wait in
    // progress ends at once. Deferred: a key callback may be the caller.
    setPaused: function (on) {
      VM.paused = !!on;
      Promise.resolve().then(function () {
        if (VM.paused && VM.wake) VM.wake();
        if (!VM.paused && VM.release) VM.release();
      });
    },

    setVolume: function (volume) {
      VM.volume = Math.min(1, Math.max(0, volume));
      if (VM.gain) VM.gain.gain.value = VM.volume;
    },

    // Hands rendered sound to the context: what came since the page last
    // slept (about a frame's), or 1024 frames, scheduled back to back
    // audioLead ahead of the context's clock, so that it comes in time from a
    // frame or two late and from a clock up to a refresh behind the page's.
    // Until the context has run
    // (the browser let it start) the sound is dropped, as before it
    // existed. A gap starts the timeline afresh: the first chunk, or sound
    // that came too late, after which the lead grows by 20 ms, up to 200
    // ms, for a page whose frames come late (a busy or slow machine).
    flushAudio: function () {
      var a = VM.audio;
      if (!a || VM.pendingFrames === 0) return;
      var n = VM.pendingFrames;
      VM.pendingFrames = 0;
      VM.audioRan = VM.audioRan || a.state === 'running';
      if (!VM.audioRan) return;
      var buffer = a.createBuffer(2, n, 48000);
      buffer.copyToChannel(VM.pending[0].subarray(0, n), 0);
      buffer.copyToChannel(VM.pending[1].subarray(0, n), 1);
      var now = a.currentTime;
      if (VM.audioTime < now + 0.005 || VM.audioTime > now + 0.5) {
        if (VM.audioTime > 0) VM.audioLead = Math.min(0.2, VM.audioLead + 0.02);
        VM.audioTime = now + VM.audioLead;
      }
      var node = a.createBufferSource();
      node.buffer = buffer;
      node.connect(VM.analyser);
      node.onended = function () {
        var at = VM.scheduled.indexOf(node);
        if (at >= 0) VM.scheduled.splice(at, 1);
      };
      VM.scheduled.push(node);
      node.start(VM.audioTime);
      VM.audioTime += n / 48000;
    },
  },

  web_start__deps: ['$VM', 'web_screenshot', 'web_toggle_fullscreen', 'web_audio_start'],
  web_start: function () {
    VM.canvas = Module.canvas;
    // How the picture is drawn, for tests and the curious: 'webgl2' or '2d'.
    Module.velmarikDrawing = VM.openWebGL() ? 'webgl2' : '2d';
    VM.source = document.createElement('canvas');
    VM.source.width = 320;
    VM.source.height = 200;
    VM.pending = [new Float32Array(8192), new Float32Array(8192)];
    // The page's buttons do what F12 and Alt+Enter do.
    Module.velmarikScreenshot = _web_screenshot;
    Module.velmarikFullscreen = _web_toggle_fullscreen;
    // Its pause and volume controls, and the screen's own pixels (a canvas)
    // for its recordings.
    Module.velmarikPause = VM.setPaused;
    Module.velmarikPaused = function () { return VM.paused; };
    Module.velmarikVolume = VM.setVolume;
    Module.velmarikScreen = VM.source;
    // A click or a tap lets a page start its sound too (scripted keys are no
    // gesture): a mouse's press, a finger's lift.
    ['pointerdown', 'pointerup', 'touchend'].forEach(function (type) {
      window.addEventListener(type, _web_audio_start);
    });
    window.addEventListener('resize', function () { VM.dirty = true; });
    if (window.ResizeObserver) new ResizeObserver(function () { VM.dirty = true; }).observe(VM.canvas.parentElement);
    // A 2D canvas the browser lost and gave back is blank: the whole
    // picture goes again, not only the rows that changed.
    document.addEventListener('contextrestored', function () {
      VM.place = '';
      VM.dirty = true;
    }, true);
    // A page hidden meanwhile holds the machine at once, not at the end of
    // a long wait; one shown again goes on at once.
    document.addEventListener('visibilitychange', function () {
      if (VM.wake) VM.wake();
    });
    requestAnimationFrame(VM.frame);
    if (Module.velmarikStarted) Module.velmarikStarted();
  },

  // `pixels`: w x h RGBA bytes, the whole screen as the viewer sees it, and
  // the same as `indexes` into `palette`; they stay there until the next
  // call.
  web_show__deps: ['$VM'],
  web_show: function (pixels, indexes, palette, w, h) {
    VM.pixels = pixels;
    VM.indexes = indexes;
    VM.palette = palette;
    VM.fresh = true;
    VM.width = w;
    VM.height = h;
    VM.dirty = true;
  },

  // Waits at least `ms` milliseconds, until the page's first animation frame
  // from then on: the page wakes once a frame, as it draws, however the
  // machine's refreshes fall between the display's, and the machine's clock
  // counts the wait ended at its end (platform/pc/clock.cpp). A browser that
  // draws no frames for a visible page (an iframe scrolled out of view) ends
  // it by a timer FRAMELESS_MS later. A key (web_wake) or the page hidden or
  // shown ends it early. A wait of 0 only lets the page run what is queued.
  web_wait__deps: ['$VM'],
  web_wait: function (ms) {
    // The sound rendered so far goes out before the page sleeps.
    VM.flushAudio();
    return Asyncify.handleSleep(function (wakeUp) {
      var timer = 0;
      var finish = function () {
        if (VM.wake !== finish) return;
        VM.wake = null;
        VM.due = Infinity;
        clearTimeout(timer);
        wakeUp();
      };
      VM.wake = finish;
      // setTimeout(0) would wait 4 ms once nested; a message comes at once.
      if (ms <= 0) {
        var channel = new MessageChannel();
        channel.port1.onmessage = finish;
        channel.port2.postMessage(0);
      } else {
        // Later than a frame at 30 Hz takes, well within what the clock
        // catches up.
        var FRAMELESS_MS = 35;
        VM.due = performance.now() + ms;
        timer = setTimeout(finish, ms + FRAMELESS_MS);
      }
    });
  },

  web_wake__deps: ['$VM'],
  web_wake: function () {
    // Called from compiled code (a key callback): the wait may end only
    // once that has returned.
    var wake = VM.wake;
    if (wake) Promise.resolve().then(wake);
  },

  web_page_hidden__deps: ['$VM'],
  web_page_hidden: function () {
    return VM.held() ? 1 : 0;
  },

  // Returns once the page holds the machine no longer; the sound is held
  // meanwhile. The page hears of both ends (Module.velmarikHeld).
  web_wait_visible__deps: ['$VM'],
  web_wait_visible: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      if (VM.audio) VM.audio.suspend();
      if (Module.velmarikHeld) Module.velmarikHeld(true);
      // A seek ends the hold at once, the page still holding the machine:
      // the program shows the new moment and is held again at its next
      // wait.
      VM.releaseForSeek = function () {
        document.removeEventListener('visibilitychange', listener);
        VM.release = null;
        VM.releaseForSeek = null;
        wakeUp();
      };
      var listener = function () {
        if (VM.held()) return;
        document.removeEventListener('visibilitychange', listener);
        VM.release = null;
        VM.releaseForSeek = null;
        if (VM.audio) VM.audio.resume();
        VM.dirty = true;
        if (Module.velmarikHeld) Module.velmarikHeld(false);
        wakeUp();
      };
      VM.release = listener;
      document.addEventListener('visibilitychange', listener);
    });
  },

  // A seek was asked for: the wait in progress ends, a hold too. Deferred,
  // as web_wake.
  web_seek_wake__deps: ['$VM'],
  web_seek_wake: function () {
    Promise.resolve().then(function () {
      if (VM.wake) VM.wake();
      if (VM.releaseForSeek) VM.releaseForSeek();
    });
  },

  // The program starts again for a seek: the sound scheduled and pending
  // is dropped, and the next starts a timeline afresh.
  web_audio_restart__deps: ['$VM'],
  web_audio_restart: function () {
    VM.scheduled.forEach(function (node) {
      node.onended = null;
      node.stop();
    });
    VM.scheduled = [];
    VM.pendingFrames = 0;
    VM.audioTime = 0;
  },

  web_toggle_pause__deps: ['$VM'],
  web_toggle_pause: function () {
    VM.setPaused(!VM.paused);
  },

  web_abort_coming: function () {
    if (Module.velmarikAbortComing) Module.velmarikAbortComing();
  },

  web_abort_gone: function (dropped) {
    if (Module.velmarikAbortGone) Module.velmarikAbortGone(!!dropped);
  },

  // The program takes the keys only while the picture or nothing (the
  // body) has the focus; a focused control keeps them for itself.
  web_focus_elsewhere__deps: ['$VM'],
  web_focus_elsewhere: function () {
    var focused = document.activeElement;
    return focused && focused !== document.body && focused !== document.documentElement &&
           focused !== VM.canvas ? 1 : 0;
  },

  web_text_screen: function (text) {
    if (Module.velmarikTextScreen) Module.velmarikTextScreen(UTF8ToString(text));
  },

  // Called from a key press or a pointer's, where browsers let a page start
  // its sound: tried once for each such gesture, where the browser says
  // which events are one (a key that is none, as Esc, tries nothing; a
  // context refused would only be refused again, with a warning each time).
  web_audio_start__deps: ['$VM'],
  web_audio_start: function () {
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    if (VM.audio) {
      if (VM.audio.state === 'suspended' && !VM.held()) VM.audio.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    // The sound is made at 48000 Hz, the rate the mixer holds its samples
    // up to; a context at that rate plays it as it is.
    try {
      VM.audio = new Context({ sampleRate: 48000 });
    } catch (e) {
      VM.audio = new Context();
    }
    VM.analyser = VM.audio.createAnalyser();
    VM.analyser.fftSize = 2048;
    VM.gain = VM.audio.createGain();
    VM.gain.gain.value = VM.volume;
    VM.analyser.connect(VM.gain);
    VM.gain.connect(VM.audio.destination);
    VM.audioTime = 0;
    Module.velmarikAudio = { context: VM.audio, analyser: VM.analyser, gain: VM.gain };
    VM.audio.resume();
  },

  // `samples`: `frames` stereo 16-bit frames at 48000 Hz, in order.
  web_audio_push__deps: ['$VM'],
  web_audio_push: function (samples, frames) {
    if (!VM.audio) return;
    var from = samples >> 1;
    for (var i = 0; i < frames; i++) {
      if (VM.pendingFrames === VM.pending[0].length) VM.flushAudio();
      VM.pending[0][VM.pendingFrames] = HEAP16[from + 2 * i] / 32768;
      VM.pending[1][VM.pendingFrames] = HEAP16[from + 2 * i + 1] / 32768;
      VM.pendingFrames++;
    }
    if (VM.pendingFrames >= 1024) VM.flushAudio();
  },

  web_toggle_fullscreen__deps: ['$VM'],
  web_toggle_fullscreen: function () {
    // The player (the canvas's box and the page's keys, Module.velmarikPlayer)
    // goes full screen, without the page's bar.
    var page = Module.velmarikPlayer || VM.canvas.parentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (page.requestFullscreen) page.requestFullscreen().catch(function () {});
  },

  // The screen's own pixels as velmarik-NNNN.png, a download.
  web_screenshot__deps: ['$VM'],
  web_screenshot: function () {
    VM.shots++;
    var name = 'velmarik-' + String(VM.shots).padStart(4, '0') + '.png';
    VM.source.toBlob(function (blob) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }, 'image/png');
  },

  web_program_ended: function (status) {
    if (Module.velmarikEnded) Module.velmarikEnded(status);
  },
});
