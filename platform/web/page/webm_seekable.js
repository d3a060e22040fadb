// Makes a WebM written as it was recorded (MediaRecorder's: a Segment and
// Clusters of unknown size, no duration, no index) one that players can
// seek: the Segment's size known, Info's Duration set, a Cues element with a
// cue point at each Cluster's first keyframe, and a SeekHead leading to
// Info, Tracks and the Cues. Every block is kept byte for byte.
// velmarikWebmSeekable(bytes) takes the file as a Uint8Array and returns the
// new one as a list of Uint8Arrays (views into `bytes` where unchanged), for
// a Blob; it throws an Error when `bytes` is not such a WebM.
(function (root) {
  'use strict';

  var EBML = 0x1a45dfa3;
  var SEGMENT = 0x18538067;
  var SEEK_HEAD = 0x114d9b74;
  var INFO = 0x1549a966;
  var TRACKS = 0x1654ae6b;
  var CLUSTER = 0x1f43b675;
  var CUES = 0x1c53bb6b;
  // The elements that may stand beside a Cluster (and Chapters, Tags,
  // Attachments, a next Segment): one of them ends a Cluster of unknown size.
  var LEVEL_1 = [SEEK_HEAD, INFO, TRACKS, CLUSTER, CUES, 0x1043a770, 0x1254c367, 0x1941a469, SEGMENT, EBML];

  function fail(what, at) {
    throw new Error('not a recorded WebM: ' + what + ' at byte ' + at);
  }

  // The variable-length integer at `at` (the first byte's leading zeros give
  // its length): { value, length, unknown }, value without the length's
  // marker bit when `marked` (sizes, track numbers), with it for IDs.
  function readVint(bytes, at, marked, maxLength) {
    var first = bytes[at];
    var length = 1;
    while (length <= maxLength && !(first & (0x100 >> length))) length++;
    if (length > maxLength || at + length > bytes.length) fail('a bad number', at);
    var value = marked ? first & ((0x100 >> length) - 1) : first;
    var unknown = value === (0x100 >> length) - 1;
    for (var i = 1; i < length; i++) {
      value = value * 256 + bytes[at + i];
      unknown = unknown && bytes[at + i] === 0xff;
    }
    return { value: value, length: length, unknown: marked && unknown };
  }

  // The element at `at`, inside a parent that ends at `limit`: { id, start,
  // data, end }. An element of unknown size (only Segment and Cluster are
  // written so) lasts until the parent's end or, for a Cluster, until the
  // next element of the Cluster's own level.
  function element(bytes, at, limit) {
    var id = readVint(bytes, at, false, 4);
    var size = readVint(bytes, at + id.length, true, 8);
    var data = at + id.length + size.length;
    var end = data + size.value;
    if (size.unknown) {
      if (id.value === SEGMENT) end = limit;
      else if (id.value !== CLUSTER) fail('an element of unknown size', at);
      else for (end = data; end < limit && LEVEL_1.indexOf(readVint(bytes, end, false, 4).value) < 0;) {
        end = element(bytes, end, limit).end;
      }
    }
    if (end > limit) fail('an element cut short', at);
    return { id: id.value, start: at, data: data, end: end };
  }

  function children(bytes, parent) {
    var list = [];
    for (var at = parent.data; at < parent.end; at = list[list.length - 1].end) {
      list.push(element(bytes, at, parent.end));
    }
    return list;
  }

  function readUint(bytes, e) {
    var value = 0;
    for (var i = e.data; i < e.end; i++) value = value * 256 + bytes[i];
    return value;
  }

  // A block's track, time from its Cluster's and whether it is a keyframe.
  function readBlock(bytes, at, end) {
    var track = readVint(bytes, at, true, 8);
    var p = at + track.length;
    if (p + 3 > end) fail('a block cut short', at);
    var time = ((bytes[p] << 24) | (bytes[p + 1] << 16)) >> 16;  // signed, 16 bits
    return { track: track.value, time: time, key: (bytes[p + 2] & 0x80) !== 0 };
  }

  // Writing: an element is a list of Uint8Arrays.
  function idBytes(id) {
    var out = [];
    for (; id; id = Math.floor(id / 256)) out.unshift(id % 256);
    return Uint8Array.from(out);
  }

  function sizeBytes(n) {
    var length = 1;
    while (n >= Math.pow(2, 7 * length) - 1) length++;
    var out = new Uint8Array(length);
    for (var i = length - 1; i >= 0; i--, n = Math.floor(n / 256)) out[i] = n % 256;
    out[0] |= 0x100 >> length;
    return out;
  }

  function lengthOf(parts) {
    return parts.reduce(function (sum, part) { return sum + part.length; }, 0);
  }

  function make(id, parts) {
    return [idBytes(id), sizeBytes(lengthOf(parts))].concat(parts);
  }

  // Unsigned numbers are written in 8 bytes, so that positions can be filled
  // in once the layout they describe is known.
  function makeUint(id, n) {
    var out = new Uint8Array(8);
    for (var i = 7; i >= 0; i--, n = Math.floor(n / 256)) out[i] = n % 256;
    return make(id, [out]);
  }

  function makeFloat(id, x) {
    var out = new Uint8Array(8);
    new DataView(out.buffer).setFloat64(0, x);
    return make(id, [out]);
  }

  function seekable(bytes) {
    var header = element(bytes, 0, bytes.length);
    if (header.id !== EBML) fail('no EBML header', 0);
    var segment = element(bytes, header.end, bytes.length);
    if (segment.id !== SEGMENT) fail('no Segment', header.end);

    var info = null;
    var tracks = null;
    var kept = [];  // Chapters, Tags, Attachments: as they are
    var clusters = [];
    children(bytes, segment).forEach(function (e) {
      if (e.id === INFO) info = e;
      else if (e.id === TRACKS) tracks = e;
      else if (e.id === CLUSTER) clusters.push(e);
      // The old index and padding would point at the old layout.
      else if (e.id !== SEEK_HEAD && e.id !== CUES && e.id !== 0xec) kept.push(e);
    });
    if (!info || !tracks || !clusters.length) fail('no Info, Tracks or Cluster', segment.data);

    var scale = 1000000;  // ns per tick, as the format's default
    var infoParts = [];
    children(bytes, info).forEach(function (e) {
      if (e.id === 0x2ad7b1) scale = readUint(bytes, e);
      if (e.id !== 0x4489) infoParts.push(bytes.subarray(e.start, e.end));  // Duration: ours replaces it
    });

    // The track whose keyframes are cued: the first video track, else the first.
    var cueTrack = null;
    var step = {};  // each track's frame length in ticks, where Tracks gives it
    children(bytes, tracks).forEach(function (entry) {
      if (entry.id !== 0xae) return;
      var track = { number: 0, video: false };
      children(bytes, entry).forEach(function (e) {
        if (e.id === 0xd7) track.number = readUint(bytes, e);
        if (e.id === 0x83) track.video = readUint(bytes, e) === 1;
        if (e.id === 0x23e383) track.step = readUint(bytes, e) / scale;
      });
      if (track.step) step[track.number] = track.step;
      if (cueTrack === null || (track.video && !cueTrack.video)) cueTrack = track;
    });
    if (!cueTrack) fail('no track', tracks.start);

    // Each Cluster's content but its Position and PrevSize (stale after the
    // move), its cue time, and each track's last block.
    var last = {};
    var laid = clusters.map(function (cluster) {
      var parts = [];
      var base = 0;
      var cue = null;
      children(bytes, cluster).forEach(function (e) {
        if (e.id === 0xa7 || e.id === 0xab) return;
        parts.push(bytes.subarray(e.start, e.end));
        if (e.id === 0xe7) base = readUint(bytes, e);
        var block = null;
        var duration = null;
        if (e.id === 0xa3) block = readBlock(bytes, e.data, e.end);
        if (e.id === 0xa0) {
          var inner = children(bytes, e);
          inner.forEach(function (g) {
            if (g.id === 0xa1) block = readBlock(bytes, g.data, g.end);
            if (g.id === 0x9b) duration = readUint(bytes, g);
          });
          if (block) block.key = !inner.some(function (g) { return g.id === 0xfb; });
        }
        if (!block) return;
        var time = base + block.time;
        var track = last[block.track] || (last[block.track] = { time: -Infinity, step: 0 });
        if (time > track.time) {
          if (track.time > -Infinity) track.step = time - track.time;
          track.time = time;
        }
        if (duration !== null) track.step = duration;
        if (cue === null && block.key && block.track === cueTrack.number) cue = time;
      });
      return { parts: make(CLUSTER, parts), cue: cue };
    });
    if (laid.every(function (c) { return c.cue === null; })) fail('no keyframe', segment.data);
    var end = 0;
    Object.keys(last).forEach(function (track) {
      end = Math.max(end, last[track].time + (track in step ? step[track] : last[track].step));
    });
    var head = [make(INFO, infoParts.concat(makeFloat(0x4489, end))), [bytes.subarray(tracks.start, tracks.end)]]
      .concat(kept.map(function (e) { return [bytes.subarray(e.start, e.end)]; }));

    function seekHead(positions) {
      return make(SEEK_HEAD, [].concat.apply([], positions.map(function (p) {
        return make(0x4dbb, make(0x53ab, [idBytes(p.id)]).concat(makeUint(0x53ac, p.at)));
      })));
    }
    function cues(positions) {
      var points = [];
      laid.forEach(function (c, i) {
        if (c.cue === null) return;
        points = points.concat(make(0xbb, makeUint(0xb3, c.cue).concat(
          make(0xb7, makeUint(0xf7, cueTrack.number).concat(makeUint(0xf1, positions[i]))))));
      });
      return make(CUES, points);
    }

    // Lay out SeekHead, Info, Tracks, the rest, Cues and the Clusters, at
    // positions counted from the Segment's data.
    var ids = [INFO, TRACKS].concat(kept.map(function (e) { return e.id; })).concat(CUES);
    var zeros = ids.map(function (id) { return { id: id, at: 0 }; });
    var position = lengthOf(seekHead(zeros));
    var entries = head.map(function (parts, i) {
      var entry = { id: ids[i], at: position };
      position += lengthOf(parts);
      return entry;
    });
    entries.push({ id: CUES, at: position });
    position += lengthOf(cues(laid.map(function () { return 0; })));
    var clusterAt = laid.map(function (c) {
      var p = position;
      position += lengthOf(c.parts);
      return p;
    });
    var out = [bytes.subarray(0, segment.start), idBytes(SEGMENT), sizeBytes(position)];
    out = out.concat(seekHead(entries)).concat([].concat.apply([], head)).concat(cues(clusterAt));
    laid.forEach(function (c) { c.parts.forEach(function (part) { out.push(part); }); });
    return out;
  }

  if (typeof module === 'object' && module.exports) module.exports = seekable;
  else root.velmarikWebmSeekable = seekable;
})(this);
