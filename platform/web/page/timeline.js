// The show's moments in the page: the timeline under the picture (the pass's
// parts, where the show stands, a click, a drag or its keys go elsewhere),
// the part picker, and Copy link (or Share on a phone), the address of the
// moment shown. The parts' starts come from the program's own table
// (window.velmarikShowTable, page.js); the show is moved in place by the
// program's web_seek and read back by web_show_seconds. The music the viewer
// chose last is kept for the next show started at a moment (?t=).
(function () {
  'use strict';

  var STORED_MUSIC = 'velmarik.music';
  var MUSIC_CHOICES = ['off', 'speaker', 'low', 'normal', 'high'];
  // A viewer's keys on the timeline move this far; Page Up and Down a part.
  var STEP_SECONDS = 5;
  // The query's items a link to a moment does not carry on: the moment and
  // the setup's answers are its own, and a key script counts from the start.
  var NOT_LINKED = ['t', 'music', 'loop', 'keys'];

  function byId(id) { return document.getElementById(id); }
  var timeline = byId('timeline');
  var track = byId('track');
  var segments = byId('segments');
  var played = byId('played');
  var knob = byId('knob');
  var time = byId('time');
  var part = byId('part');
  var link = byId('link');
  var status = byId('status');

  var table = null;        // { music: {parts, end, pass}, no_music: ... } (page.js's), from the start on
  var running = false;     // the program runs
  var over = false;        // it has ended: a seek starts the page again there
  var drawnFor = '';       // the table and pass the segments show
  var drawnAt = '';        // and the moment they show, with the pass's end
  var target = null;       // the show time of a seek not yet shown, or null
  var targetSince = 0;     // when it was asked for (performance.now())
  var lastShown = 0;       // the show time the timeline showed last
  var dragging = null;     // the show time under a dragging pointer, or null
  var partByKeys = false;  // the picker's choice was moved by its keys, not yet taken
  var known = '';          // the setup's answers, once known (they last the run)
  var guess = 'high';      // until then, the music the viewer is likely to choose
  var timetabled = false;  // the table holds this show's times: no START in the address
  // A finger's device shares through the system's sheet where it has one.
  var sharing = !!navigator.share && window.matchMedia('(pointer: coarse)').matches;

  function stored(name) {
    try {
      return localStorage.getItem(name);
    } catch (e) {
      return null;
    }
  }
  function store(name, value) {
    try {
      localStorage.setItem(name, value);
    } catch (e) {
      // Not kept: the next show at a moment plays high quality.
    }
  }

  // The music of a show started at a moment: the viewer's last choice,
  // else the Sound Blaster at high quality, as the program's own default.
  function lastMusic() {
    var music = stored(STORED_MUSIC);
    return MUSIC_CHOICES.indexOf(music) >= 0 ? music : 'high';
  }

  // The address's items, as name=value strings.
  function queryItems() {
    return location.search.replace(/^\?/, '').split('&').filter(function (item) { return item !== ''; });
  }
  function queryHas(name) {
    return queryItems().some(function (item) { return decodeURIComponent(item.split('=')[0]) === name; });
  }

  // "1:35", "1:02:03" for `seconds`, whole seconds down.
  function clock(seconds) {
    var s = Math.max(0, Math.floor(seconds));
    var mm = Math.floor(s / 60) % 60, ss = s % 60;
    var tail = (ss < 10 ? ':0' : ':') + ss;
    return s >= 3600 ? Math.floor(s / 3600) + (mm < 10 ? ':0' : ':') + mm + tail : Math.floor(s / 60) + tail;
  }
  function spoken(name) { return name.replace(/_/g, ' '); }
  function titled(name) {
    var words = spoken(name);
    return words.charAt(0).toUpperCase() + words.slice(1);
  }

  // The setup's answers the show runs with ("music=high&loop=no"), or ''
  // before they are known.
  function answers() {
    // Called directly: ccall would answer with a promise while the program
    // sleeps (ASYNCIFY).
    if (!known && running) known = Module.UTF8ToString(Module._velmarik_show_answers());
    return known;
  }

  // The show time now, or -1 before the show begins (and while a seek is
  // reached unseen).
  function showSeconds() {
    return running && Module._web_show_seconds ? Module._web_show_seconds() : -1;
  }

  // The timetable of the show as it runs (with music or without) and its
  // pass now: { parts, from, to } in show seconds; null where the page has
  // no table or the address begins the pass at a later part (START), whose
  // times the table does not hold.
  function passNow(seconds) {
    if (!timetabled) return null;
    var given = answers();
    var music = given ? !/music=off/.test(given) : guess !== 'off';
    var show = table[music ? 'music' : 'no_music'];
    if (!/loop=yes/.test(given)) return { show: show, from: 0, to: show.end };
    var from = Math.floor(seconds / show.pass) * show.pass;
    return { show: show, from: from, to: from + show.pass };
  }

  // The part at show time `seconds` of `pass`, or null before its first.
  function partAt(pass, seconds) {
    var found = null;
    pass.show.parts.forEach(function (p) {
      if (pass.from + p.start <= seconds) found = p;
    });
    return found;
  }

  // The segments and the picker for `pass`, drawn again when it changed.
  function drawPass(pass) {
    var key = (pass.show === table.music ? 'music ' : 'silent ') + pass.from;
    if (key === drawnFor) return;
    drawnFor = key;
    segments.textContent = '';
    var length = pass.to - pass.from;
    var starts = pass.show.parts.map(function (p) { return p.start; }).concat([length]);
    pass.show.parts.forEach(function (p, i) {
      var segment = segments.appendChild(document.createElement('span'));
      segment.textContent = spoken(p.part);
      segment.title = titled(p.part);
      segment.style.left = (100 * p.start / length) + '%';
      segment.style.width = (100 * (Math.min(length, starts[i + 1]) - p.start) / length) + '%';
    });
    while (part.options.length > 1) part.remove(1);
    pass.show.parts.forEach(function (p) {
      part.add(new Option(titled(p.part) + ' ' + clock(pass.from + p.start), String(pass.from + p.start)));
    });
    track.setAttribute('aria-valuemin', String(Math.floor(pass.from)));
    track.setAttribute('aria-valuemax', String(Math.floor(pass.to)));
  }

  // Every animation frame: where the show stands, on the timeline (the
  // moment sought until the program shows it, or says no more of it).
  var TARGET_MS = 3000;
  function follow() {
    if (!running) return;
    requestAnimationFrame(follow);
    var now = showSeconds();
    if (target !== null && ((now >= 0 && Math.abs(now - target) < 2) || performance.now() - targetSince > TARGET_MS)) {
      target = null;
    }
    var seconds = dragging !== null ? dragging : target !== null ? target : Math.max(0, now);
    var pass = passNow(seconds);
    if (!pass) return;
    drawPass(pass);
    seconds = Math.min(pass.to, Math.max(pass.from, seconds));
    lastShown = seconds;
    var at = partAt(pass, seconds);
    var shown = clock(seconds) + (at ? ' ' + spoken(at.part) : '');
    if (drawnAt === shown + drawnFor) return;
    drawnAt = shown + drawnFor;
    var share = (100 * (seconds - pass.from) / (pass.to - pass.from)) + '%';
    played.style.width = share;
    knob.style.left = share;
    time.textContent = clock(seconds) + ' / ' + clock(pass.to);
    track.setAttribute('aria-valuenow', String(Math.floor(seconds)));
    track.setAttribute('aria-valuetext', shown);
  }

  // The address of the show at `seconds` (the start before the show
  // begins), with the setup's answers.
  function addressAt(seconds) {
    var items = queryItems().filter(function (item) {
      return NOT_LINKED.indexOf(decodeURIComponent(item.split('=')[0])) < 0;
    });
    if (seconds >= 0) items.push('t=' + clock(seconds));
    var given = answers();
    if (given) items.push(given);
    else if (seconds >= 0) items.push('music=' + lastMusic());
    return location.origin + location.pathname + (items.length ? '?' + items.join('&') : '') + location.hash;
  }

  // Goes to show time `seconds`: in place once the show has begun; before
  // it (the greeting, the setup screen), once the program has ended (the
  // end screen) or where the program cannot seek, by starting the page
  // again there.
  function seek(seconds) {
    var pass = passNow(seconds);
    if (pass) seconds = Math.min(pass.to, Math.max(pass.from, seconds));
    if (!running && !over) return;
    if (over || !answers() || !Module._web_seek) {
      location.assign(addressAt(seconds));
      return;
    }
    target = seconds;
    targetSince = performance.now();
    Module._web_seek(seconds);
  }

  // The show time under a pointer at `clientX` on the track.
  function secondsAt(clientX) {
    var pass = passNow(lastShown);
    var r = track.getBoundingClientRect();
    var share = Math.min(1, Math.max(0, (clientX - r.left) / Math.max(1, r.width)));
    return pass.from + share * (pass.to - pass.from);
  }

  track.addEventListener('pointerdown', function (e) {
    if (!(running || over) || e.button > 0) return;
    e.preventDefault();
    track.setPointerCapture(e.pointerId);
    dragging = secondsAt(e.clientX);
  });
  track.addEventListener('pointermove', function (e) {
    if (dragging !== null) dragging = secondsAt(e.clientX);
  });
  track.addEventListener('pointerup', function (e) {
    if (dragging === null) return;
    var seconds = secondsAt(e.clientX);
    dragging = null;
    // A pointer's seek gives the keys back to the demo, as the other
    // controls do.
    track.blur();
    seek(seconds);
  });
  track.addEventListener('pointercancel', function () { dragging = null; });
  track.addEventListener('keydown', function (e) {
    if (!(running || over) || e.altKey || e.ctrlKey || e.metaKey) return;
    var now = target !== null ? target : running ? Math.max(0, showSeconds()) : lastShown;
    var pass = passNow(now);
    if (!pass) return;
    var starts = pass.show.parts.map(function (p) { return pass.from + p.start; });
    var to = {
      ArrowLeft: now - STEP_SECONDS, ArrowDown: now - STEP_SECONDS,
      ArrowRight: now + STEP_SECONDS, ArrowUp: now + STEP_SECONDS,
      Home: pass.from, End: pass.to,
      // The part before: its start, or the start of this one when well into it.
      PageUp: starts.filter(function (s) { return s < now - 1; }).pop(),
      PageDown: starts.filter(function (s) { return s > now + 0.001; })[0],
    }[e.key];
    if (to === undefined && !/^Page/.test(e.key)) return;
    e.preventDefault();
    seek(to === undefined ? (e.key === 'PageUp' ? pass.from : pass.to) : to);
  });

  // Chosen with the mouse or a finger, the picker goes to the part at once;
  // its arrows only move the choice (they change it at once in some
  // browsers), and Enter takes it.
  function goToPart() {
    if (part.value === '') return;
    var seconds = Number(part.value);
    part.value = '';
    partByKeys = false;
    part.blur();
    seek(seconds);
  }
  part.addEventListener('pointerdown', function () { partByKeys = false; });
  part.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' && partByKeys) {
      e.preventDefault();
      goToPart();
    }
    // Keys that move the choice without opening the list (Space and
    // Alt+arrows open it).
    if (!e.altKey && (/^(Arrow|Page)|^(Home|End)$/.test(e.key) || (e.key.length === 1 && e.key !== ' '))) {
      partByKeys = true;
    }
  });
  part.addEventListener('change', function () {
    if (!partByKeys) goToPart();
  });

  // The link to the moment shown: into the clipboard (said in the status
  // line, the link with it), or to the system's share sheet.
  function copied(address, done) {
    status.textContent = done ? 'Link copied: ' + address : 'Copy this link: ' + address;
    status.title = address;
  }
  function copy(address) {
    var clipboard = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(address)
                                                                        : Promise.reject(new Error('no clipboard'));
    clipboard.then(function () { copied(address, true); }, function () {
      // A page not served over HTTPS (a host on the local network) has no
      // clipboard API, but the older copy of a selection.
      var text = document.body.appendChild(document.createElement('textarea'));
      text.value = address;
      text.select();
      var done = false;
      try {
        done = document.execCommand('copy');
      } catch (e) {
        done = false;
      }
      text.remove();
      copied(address, done);
    });
  }
  link.textContent = sharing ? 'Share' : 'Copy link';
  link.title = sharing ? 'Share a link to this moment of the show' : 'Copy a link to this moment of the show';
  link.addEventListener('click', function () {
    var now = showSeconds();
    var address = addressAt(target !== null ? target : now);
    if (!sharing) {
      copy(address);
      return;
    }
    navigator.share({ title: 'Velmarik', url: address }).catch(function (e) {
      if (e.name !== 'AbortError') copy(address);
    });
  });

  window.velmarikShow = {
    lastMusic: lastMusic,
    // The program runs: its hooks are there.
    started: function () {
      running = true;
      table = window.velmarikShowTable;
      guess = lastMusic();
      timetabled = !!table && !queryHas('start');
      timeline.hidden = !timetabled;
      part.hidden = !timetabled;
      part.disabled = false;
      link.disabled = false;
      // The music chosen, on the setup screen or in the address, once known.
      (function remember() {
        var taken = /music=([a-z]+)/.exec(answers());
        if (taken) store(STORED_MUSIC, taken[1]);
        else if (running) setTimeout(remember, 250);
      })();
      follow();
    },
    // The program has ended: the timeline and the picker start the page
    // again at the moment chosen.
    ended: function () {
      running = false;
      over = !!table;
    },
  };
})();
