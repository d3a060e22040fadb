// The page around the program: reads the options from the query string,
// downloads the program and the data files with a progress bar, starts the
// program on the canvas and shows its warnings in the status line, and what
// ended it in the page. The controls are controls.js's.
(function () {
  'use strict';

  // The data files, from the build (beside this page, in data/).
  var DATA_FILES = [@VELMARIK_DATA_FILE_NAMES@];
  // Where the site holds each file: names that change with the content.
  var ADDRESSES = @VELMARIK_SITE_FILES@;
  // What the page knows of the program's options, from their table: those
  // it refuses (files, or a run without a picture, which a page has no use
  // for), by their names in the query, and why; and those it takes but its
  // help leaves out (it can honour only their default, as the real clock).
  // And those the address names otherwise (t for --from), and the show's
  // timetable (its parts' starts), which the timeline and the part picker
  // show (timeline.js).
  var PAGE_OPTIONS = @VELMARIK_PAGE_OPTIONS@;
  var NOT_IN_PAGE = PAGE_OPTIONS.refused;
  var NOT_IN_HELP = PAGE_OPTIONS.hidden;
  var QUERY_NAMES = PAGE_OPTIONS.names || {};
  var OPTION_OF = {};
  Object.keys(QUERY_NAMES).forEach(function (option) { OPTION_OF[QUERY_NAMES[option]] = option; });
  window.velmarikShowTable = PAGE_OPTIONS.show || null;

  // The program is built for WebAssembly's 128-bit SIMD: a module of one
  // function that returns a v128 constant, valid where the browser has it.
  var SIMD_MODULE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20,
                                    0, 253, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11]);

  var canvas = document.getElementById('screen');
  var status = document.getElementById('status');
  var progress = document.getElementById('progress');
  var message = document.getElementById('message');
  var textScreen = document.getElementById('text-screen');
  var errors = [];   // what the program wrote to standard error
  var output = [];   // and to standard output
  var started = false;   // the program has the canvas: what it writes to standard error is news

  // Puts `text` over the canvas in place of the demo. A fault's first line
  // interrupts a screen reader; help (`asked`) waits its turn.
  function showMessage(text, asked) {
    message.firstChild.textContent = text;
    message.hidden = false;
    progress.hidden = true;
    status.setAttribute('aria-live', asked ? 'polite' : 'assertive');
    status.textContent = text.split('\n')[0];
  }

  // The characters of the text screen shown (the program's own, as its text
  // log records them; none in graphics mode), a paragraph a row, into a
  // polite live region: a screen reader says what appears, and of a screen
  // that changes (the setup's choice) only the rows that changed.
  var textRows = [];
  function showTextScreen(text) {
    var rows = text ? text.replace(/\n$/, '').split('\n') : [];
    while (textRows.length < rows.length) textRows.push(textScreen.appendChild(document.createElement('p')));
    textRows.forEach(function (row, i) {
      var line = rows[i] || '';
      if (row.textContent !== line) row.textContent = line;
    });
  }

  // The program's arguments from `query` (location.search): name=value is
  // --name=value, a bare name is the flag --name (a one-letter name the
  // short option, as h for -h), start=N is START, t=TIME is --from=TIME.
  // A show started at a moment (t) plays the music the viewer chose last,
  // unless the address says which.
  function argumentsFrom(query) {
    var args = [];
    var starts = [];
    var seek = false;
    var music = false;
    var items = query.replace(/^\?/, '').split('&');
    for (var i = 0; i < items.length; i++) {
      if (items[i] === '') continue;
      var eq = items[i].indexOf('=');
      var name, value;
      try {
        name = decodeURIComponent((eq < 0 ? items[i] : items[i].slice(0, eq)).replace(/\+/g, ' '));
        value = eq < 0 ? null : decodeURIComponent(items[i].slice(eq + 1).replace(/\+/g, ' '));
      } catch (e) {
        throw new Error("the address's query cannot be read: '" + items[i] + "'");
      }
      if (name === 'start') {
        starts.push(value === null ? '' : value);
      } else if (Object.prototype.hasOwnProperty.call(NOT_IN_PAGE, name)) {
        throw new Error(name + ' is not available in the page: ' + NOT_IN_PAGE[name]);
      } else {
        var long = Object.prototype.hasOwnProperty.call(OPTION_OF, name) ? OPTION_OF[name] : name;
        seek = seek || long === 'from';
        music = music || long === 'music';
        var option = (long.length === 1 ? '-' : '--') + long;
        args.push(value === null ? option : option + '=' + value);
      }
    }
    if (seek && !music) args.push('--music=' + velmarikShow.lastMusic());
    args.push('--data=data');
    if (starts.length) args.push('--');
    return args.concat(starts);
  }

  // Downloads `url` whole; `onBytes(n)` hears of every piece. Resolves to
  // the bytes, or to null when the server has no such file; rejects when the
  // download fails.
  function download(url, onLength, onBytes) {
    return fetch(url).then(function (response) {
      if (!response.ok) return null;
      onLength(Number(response.headers.get('Content-Length')) || 0);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { onBytes(b.byteLength); return new Uint8Array(b); });
      }
      var reader = response.body.getReader();
      var pieces = [];
      var total = 0;
      function next() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(total);
            var at = 0;
            pieces.forEach(function (p) { all.set(p, at); at += p.length; });
            return all;
          }
          pieces.push(r.value);
          total += r.value.length;
          onBytes(r.value.length);
          return next();
        });
      }
      return next();
    }, function (e) {
      throw new Error('Velmarik could not be downloaded (' + url + ': ' + e.message + ').\n' +
                      'Check the connection and reload the page.');
    });
  }

  function start() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      showMessage('This browser cannot run WebAssembly, which Velmarik needs.\n' +
                  'A current Firefox, Chrome, Edge or Safari plays it.');
      return;
    }
    if (!WebAssembly.validate(SIMD_MODULE)) {
      showMessage("This browser's WebAssembly has no SIMD, which Velmarik needs.\n" +
                  'Firefox 89, Chrome or Edge 91, Safari 16.4 (iOS 16.4) and later play it.');
      return;
    }
    var args;
    try {
      args = argumentsFrom(location.search);
    } catch (e) {
      showMessage('velmarik: ' + e.message);
      return;
    }

    var expected = 0;
    var received = 0;
    var lengthsKnown = 0;
    var urls = ['velmarik.wasm', 'velmarik.js'].concat(DATA_FILES.map(function (f) { return 'data/' + f; }))
      .map(function (name) { return ADDRESSES[name] || name; });
    function onLength(n) {
      expected += n;
      lengthsKnown++;
    }
    function onBytes(n) {
      received += n;
      if (lengthsKnown === urls.length && expected > 0) progress.value = Math.min(1, received / expected);
    }
    Promise.all(urls.map(function (u) { return download(u, onLength, onBytes); })).then(function (files) {
      if (!files[0] || !files[1]) {
        throw new Error('Velmarik could not be downloaded (' + (files[0] ? urls[1] : urls[0]) +
                        ' is missing on the server).');
      }
      run(args, files[0], files[1], files.slice(2));
      // From the next visit on the demo plays offline too (sw.js); once
      // the files are here, its caching takes them from the browser's cache.
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(function () {});
    }).catch(function (e) {
      showMessage(e.message);
    });
  }

  function run(args, wasm, script, data) {
    progress.hidden = true;
    status.textContent = '';
    var exitStatus = 0;
    window.Module = {
      arguments: args,
      canvas: canvas,
      wasmBinary: wasm,
      preRun: [function () {
        var FS = Module.FS;
        FS.mkdir('/data');
        DATA_FILES.forEach(function (name, i) {
          // A file the server does not have stays missing: the program
          // warns once and goes on, as it does natively.
          if (data[i]) FS.writeFile('/data/' + name, data[i]);
        });
        FS.chdir('/');
      }],
      print: function (line) {
        output.push(line);
      },
      // Until the program has the canvas, its lines wait for ended(): a
      // usage error is shown in the page's terms, not as written.
      printErr: function (line) {
        errors.push(line);
        if (started) warn(line);
      },
      onAbort: function (what) {
        showMessage('Velmarik stopped: ' + what);
      },
      // Every return of main comes here, also its return at the first wait
      // (ASYNCIFY), after which the demo goes on.
      quit: function (code, toThrow) {
        exitStatus = code;
        throw toThrow;
      },
      // After main's first return: a program that ended before it reached
      // the canvas (a usage error, --help, --version) never gave the page
      // its Screenshot function (web_start), nor tells it that it ended.
      postRun: [function () {
        if (!Module.velmarikScreenshot) ended(exitStatus);
      }],
      velmarikEnded: ended,
      // The program has the canvas: its hooks are there.
      velmarikStarted: function () {
        started = true;
        errors.forEach(warn);
        velmarikControls.started();
      },
      velmarikHeld: function (on) { velmarikControls.held(on); },
      velmarikAbortComing: function () { velmarikControls.abortComing(); },
      velmarikAbortGone: function (dropped) { velmarikControls.abortGone(dropped); },
      velmarikTextScreen: showTextScreen,
    };
    var element = document.createElement('script');
    element.src = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
    document.body.appendChild(element);
  }

  function warn(line) {
    console.warn(line);
    status.textContent = line;
  }

  // An option's name in the address: its own, or the one the address gives it.
  function queryName(name) {
    return Object.prototype.hasOwnProperty.call(QUERY_NAMES, name) ? QUERY_NAMES[name] : name;
  }

  // A line of the program's about its options in the query's terms: --name
  // as the address names it, outside the values it quotes (an unknown
  // option's name but).
  function inQueryTerms(line) {
    return line.replace(/^(velmarik: unknown option ')--?/, '$1').split(/('[^']*')/).map(function (part, i) {
      return i % 2 ? part : part.replace(/(^|[\s(])--([a-z][\w-]*)/g, function (all, before, name) {
        return before + queryName(name);
      });
    }).join('');
  }

  // The program's usage (`lines`, as --help writes them) as the page takes
  // it: the options in query form, without those the page refuses.
  function helpInQueryForm(lines) {
    var column = 26;   // where the usage's help texts begin
    var text = ['Usage: index.html?[name=value&...][start=N]',
                lines[1].replace('START', 'start=N')];
    var keep = false;
    lines.slice(2).forEach(function (line) {
      var o = /^  (?:-(\w), )?--([\w-]+)(?: (\S+))?\s+(.*)$/.exec(line);
      if (!o) {
        if (keep) text.push(line);
        return;
      }
      keep = Object.prototype.hasOwnProperty.call(QUERY_NAMES, o[2]) ||
             (!Object.prototype.hasOwnProperty.call(NOT_IN_PAGE, o[2]) && NOT_IN_HELP.indexOf(o[2]) < 0);
      if (!keep) return;
      var left = '  ' + (o[1] ? o[1] + ', ' : '') + queryName(o[2]) + (o[3] ? '=' + o[3] : '');
      text.push(left + ' '.repeat(Math.max(1, column - left.length)) + o[4]);
    });
    text.push('Items are joined by &; in a value, + or %20 is a blank and %2B a +.');
    return text.join('\n');
  }

  // What the end of the program means here: a usage error is its line in
  // the query's terms and the page's own help, a failure shown whole;
  // otherwise the last screen stays.
  function ended(statusCode) {
    velmarikControls.ended();
    var usage = statusCode === 2 && /^Usage/.test(errors[1] || '');
    // The console has what the program wrote before it had the canvas, but
    // the command line's usage.
    if (!started && !usage) errors.forEach(function (line) { console.warn(line); });
    if (usage) {
      showMessage(inQueryTerms(errors[0]) + '\n\n' + helpInQueryForm(errors.slice(1)));
    } else if (statusCode === 2 || statusCode === 1) {
      showMessage(errors.join('\n'));
    } else if (statusCode === 0 && output.length && !errors.length && /^Usage/.test(output[0])) {
      showMessage(helpInQueryForm(output), true);
    } else if (statusCode === 0 && output.length && !errors.length && /^velmarik /.test(output[0])) {
      showMessage(output.join('\n'), true);
    } else {
      status.textContent = (statusCode === 255 ? 'Aborted. ' : 'The demo has ended. ') +
                           'Reload the page to watch it again.';
    }
  }

  start();
})();
