// The page's controls around the program (page.js starts it): the keys on
// screen, the first visit's hint, pause, mute and volume, the key help,
// screenshot, recording and full screen with a way out of it (the timeline,
// the part picker and Copy link are timeline.js's).
// The program's hooks are on window.Module once it runs.
(function () {
  'use strict';

  var STORED_VOLUME = 'velmarik.volume';
  var STORED_MUTED = 'velmarik.muted';
  var STORED_HINTED = 'velmarik.hinted';
  // The way out of full screen hides after this long without a touch or a
  // move of the mouse, and the timeline with it (page.css).
  var LEAVE_SHOWN_MS = 3000;
  // In full screen the pointer hides after this long without a move.
  var POINTER_SHOWN_MS = 2000;
  // The status line at Alt+Esc in the pass.
  var ABORT_COMING = 'Alt+Esc: the demo stops at the end of this part.';
  var ABORT_DROPPED = 'Alt+Esc came during a card; press it again during the part';

  function byId(id) { return document.getElementById(id); }
  var player = byId('player');
  var view = byId('view');
  var status = byId('status');
  var keys = byId('keys');
  var help = byId('help');
  var hint = byId('hint');
  var leave = byId('leave');
  var volume = byId('volume');
  var controls = byId('controls');
  var buttons = {
    pause: byId('pause'),
    mute: byId('mute'),
    showKeys: byId('show-keys'),
    showHelp: byId('show-help'),
    screenshot: byId('screenshot'),
    record: byId('record'),
    fullscreen: byId('fullscreen'),
    more: byId('more'),
  };

  var running = false;     // the program runs and takes keys
  var recording = null;    // the recording in progress (record.js)
  var heldStatus = null;   // the status line from before a pause
  var abortStatus = null;  // the status line from before an Alt+Esc said an abort is coming
  var leaveTimer = 0;
  var pointerTimer = 0;

  function stored(name) {
    try {
      return localStorage.getItem(name);
    } catch (e) {
      return null;   // storage refused (a private window): every visit is a first one
    }
  }
  function store(name, value) {
    try {
      localStorage.setItem(name, value);
    } catch (e) {
      // Not kept; nothing else depends on it.
    }
  }

  // A device whose main pointer is a finger has no keyboard to speak of.
  var touch = window.matchMedia('(pointer: coarse)').matches;

  function showKeys(on) {
    keys.hidden = !on;
    buttons.showKeys.setAttribute('aria-pressed', String(on));
  }
  function showHelp(on) {
    help.hidden = !on;
    buttons.showHelp.setAttribute('aria-pressed', String(on));
  }

  function hideHint() {
    if (hint.hidden) return;
    hint.hidden = true;
    store(STORED_HINTED, '1');
  }

  // A key of the page's own, as the keyboard would press it.
  function press(button) {
    if (!running) return;
    hideHint();
    Module.ccall('velmarik_page_key', 'number', ['string', 'string', 'number'],
                 [button.dataset.code, button.dataset.key, button.dataset.alt ? 1 : 0]);
  }

  // Volume and mute, kept for the next visit.
  var muted = stored(STORED_MUTED) === '1';
  var level = Number(stored(STORED_VOLUME) || 100);
  function applyVolume() {
    volume.value = String(level);
    buttons.mute.textContent = muted ? 'Unmute' : 'Mute';
    buttons.mute.setAttribute('aria-pressed', String(muted));
    if (window.Module && Module.velmarikVolume) Module.velmarikVolume(muted ? 0 : level / 100);
  }

  function showLeave() {
    clearTimeout(leaveTimer);
    leave.hidden = !document.fullscreenElement;
    if (!leave.hidden) leaveTimer = setTimeout(function () { leave.hidden = true; }, LEAVE_SHOWN_MS);
    clearTimeout(pointerTimer);
    player.classList.remove('idle');
    if (!document.fullscreenElement) return;
    pointerTimer = setTimeout(function () { player.classList.add('idle'); }, POINTER_SHOWN_MS);
  }

  keys.addEventListener('click', function (e) {
    var button = e.target.closest('button');
    if (button) press(button);
  });
  // A touch on the picture brings the keys; a mouse has the Keys button.
  view.addEventListener('pointerdown', function (e) {
    if (e.pointerType === 'touch' && e.target.id === 'screen') showKeys(true);
    showLeave();
  });
  player.addEventListener('pointermove', showLeave);
  document.addEventListener('fullscreenchange', showLeave);
  leave.addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen();
  });

  buttons.showKeys.addEventListener('click', function () { showKeys(keys.hidden); });
  buttons.showHelp.addEventListener('click', function () { showHelp(help.hidden); });
  // A small window's bar shows the controls of every moment; More the others,
  // in the hint's place: a viewer who looks for them has found the controls.
  buttons.more.addEventListener('click', function () {
    hideHint();
    var on = !controls.classList.contains('more');
    controls.classList.toggle('more', on);
    buttons.more.setAttribute('aria-expanded', String(on));
    buttons.more.textContent = on ? 'Less' : 'More';
  });
  byId('help-close').addEventListener('click', function () { showHelp(false); });
  byId('hint-close').addEventListener('click', hideHint);
  // Any key but Tab, which may be on its way to the hint's own button.
  window.addEventListener('keydown', function (e) { if (e.key !== 'Tab') hideHint(); });

  buttons.mute.addEventListener('click', function () {
    muted = !muted;
    store(STORED_MUTED, muted ? '1' : '0');
    applyVolume();
  });
  volume.addEventListener('input', function () {
    level = Number(volume.value);
    muted = level === 0;
    store(STORED_VOLUME, String(level));
    store(STORED_MUTED, muted ? '1' : '0');
    applyVolume();
  });
  buttons.pause.addEventListener('click', function () {
    if (running) Module.velmarikPause(!Module.velmarikPaused());
  });
  buttons.fullscreen.addEventListener('click', function () { Module.velmarikFullscreen(); });
  buttons.screenshot.addEventListener('click', function () { Module.velmarikScreenshot(); });
  buttons.record.addEventListener('click', function () {
    if (recording) {
      recording.stop();
      recording = null;
      buttons.record.textContent = 'Record';
      return;
    }
    recording = velmarikRecord.start(Module.velmarikScreen, Module.velmarikAudio);
    if (Module.velmarikPaused()) recording.hold(true);
    buttons.record.textContent = 'Stop recording';
  });

  // A control clicked or moved with the mouse or a finger gives the keys
  // back to the demo at once; one reached by Tab keeps them (the demo takes
  // keys only while the picture, or nothing, has the focus) until Esc or a
  // click on the picture.
  Array.prototype.forEach.call(document.querySelectorAll('button, input'), function (control) {
    control.addEventListener('pointerup', function () { control.blur(); });
  });
  document.addEventListener('keydown', function (e) {
    var focused = document.activeElement;
    if (e.key !== 'Escape' || !focused || focused === document.body || focused.id === 'screen') return;
    e.preventDefault();
    if (help.contains(focused) || focused === buttons.showHelp) showHelp(false);
    byId('screen').focus();
  });

  showKeys(touch);
  applyVolume();
  if (!stored(STORED_HINTED)) {
    byId('hint-text').textContent = touch
      ? 'Tap the keys (Space, Enter, Y, N) as the screen asks; the sound comes with the first tap. ' +
        '? explains them.'
      : 'The demo takes the keyboard: Space, Enter, Y and N as the screen asks, any key ends a part. ' +
        'The sound comes with the first key or click. Keys shows them on screen; ? explains them.';
    hint.hidden = false;
  }

  window.velmarikControls = {
    // The program runs: its hooks are there.
    started: function () {
      running = true;
      buttons.pause.disabled = false;
      buttons.screenshot.disabled = false;
      buttons.fullscreen.disabled = !document.fullscreenEnabled;
      buttons.record.disabled = !velmarikRecord.supported();
      velmarikShow.started();
      Module.velmarikPlayer = player;
      applyVolume();
    },
    // The machine is held (a pause, a hidden page) or goes on.
    held: function (on) {
      var paused = on && Module.velmarikPaused();
      buttons.pause.textContent = Module.velmarikPaused() ? 'Go on' : 'Pause';
      buttons.pause.setAttribute('aria-pressed', String(Module.velmarikPaused()));
      if (paused && heldStatus === null) {
        heldStatus = status.textContent;
        status.textContent = 'Paused: Go on (or the Pause key) goes on.';
      } else if (!on && heldStatus !== null) {
        status.textContent = heldStatus;
        heldStatus = null;
      }
      if (recording) recording.hold(on);
    },
    // Alt+Esc waits to be read: the demo stops at the next check between
    // parts. Said only while it waits.
    abortComing: function () {
      if (abortStatus === null) abortStatus = status.textContent === ABORT_DROPPED ? '' : status.textContent;
      status.textContent = ABORT_COMING;
    },
    // It was read (an abort follows at once where it was read for one), or
    // dropped unread at a part's start, as the original did.
    abortGone: function (dropped) {
      if (dropped) {
        status.textContent = ABORT_DROPPED;
      } else if (status.textContent === ABORT_COMING) {
        status.textContent = abortStatus;
      }
      abortStatus = null;
    },
    ended: function () {
      running = false;
      buttons.pause.disabled = true;
      velmarikShow.ended();
      if (recording) buttons.record.click();
    },
  };
})();
