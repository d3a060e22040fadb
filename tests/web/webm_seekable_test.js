// The Record button's WebM made seekable: a duration, an index that players
// use, the same packets. Held against a WebM of ffmpeg's live mode and one
// of Chromium's MediaRecorder (VP8 and Opus, as Firefox writes it).
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const seekable = require('../../platform/web/page/webm_seekable.js');
const { launchBrowser } = require('./support/browser.js');

const SEGMENT = Buffer.from('18538067', 'hex');
const CLUSTER = Buffer.from('1f43b675', 'hex');
const UNKNOWN_SIZE = Buffer.from('01ffffffffffffff', 'hex');
// Where the fixtures seek to; both are about 5 seconds long.
const SEEK_TO = 3.5;

function run(program, args) {
  const done = spawnSync(program, args, { maxBuffer: 1 << 28 });
  assert.equal(done.status, 0, program + ': ' + done.stderr);
  return done;
}

// A live WebM of noise (large enough that reading it whole shows): a
// Segment of unknown size, with a SeekHead and Void of its own.
function ffmpegWebm() {
  return run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'testsrc=size=320x240:rate=25', '-f', 'lavfi', '-i',
                        'sine=frequency=440:sample_rate=48000', '-t', '5', '-vf', 'noise=alls=100:allf=t+u',
                        '-c:v', 'libvpx', '-b:v', '2M', '-g', '10', '-c:a', 'libopus',
                        '-f', 'webm', '-live', '1', '-cluster_time_limit', '500', '-']).stdout;
}

// MediaRecorder's WebM of a canvas of noise (for a file large enough that
// reading it whole shows) and a tone: Segment and Clusters of unknown size.
async function mediaRecorderWebm() {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    const base64 = await page.evaluate(async (seconds) => {
      const canvas = document.createElement('canvas');
      canvas.width = 320;
      canvas.height = 240;
      const g = canvas.getContext('2d');
      const noise = g.createImageData(320, 240);
      let drawing = true;
      (function draw() {
        if (!drawing) return;
        crypto.getRandomValues(noise.data.subarray(0, 65536));
        g.putImageData(noise, 0, 0);
        requestAnimationFrame(draw);
      })();
      const audio = new AudioContext();
      const tone = audio.createOscillator();
      const destination = audio.createMediaStreamDestination();
      tone.connect(destination);
      tone.start();
      const stream = canvas.captureStream();
      destination.stream.getAudioTracks().forEach((t) => stream.addTrack(t));
      const recorder = new MediaRecorder(stream, { mimeType: 'video/webm;codecs=vp8,opus' });
      const pieces = [];
      recorder.ondataavailable = (e) => pieces.push(e.data);
      recorder.start(1000);
      await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
      await new Promise((resolve) => { recorder.onstop = resolve; recorder.stop(); });
      drawing = false;
      const bytes = new Uint8Array(await new Blob(pieces).arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
      return btoa(text);
    }, 5);
    return Buffer.from(base64, 'base64');
  } finally {
    await browser.close();
  }
}

function probe(file, ...args) {
  return JSON.parse(run('ffprobe', ['-v', 'error', ...args, '-of', 'json', file]).stdout);
}

function packets(file) {
  return probe(file, '-show_data_hash', 'sha256', '-show_entries', 'packet=stream_index,pts,dts,flags,data_hash')
    .packets;
}

// Where a seek to SEEK_TO lands (the first video packet read: its time,
// whether a keyframe, its place in the file) and how much of the file
// ffprobe read to get there and 0.1 s beyond.
function seek(file) {
  const done = run('ffprobe', ['-v', 'debug', '-read_intervals', SEEK_TO + '%+0.1', '-select_streams', 'v',
                               '-show_entries', 'packet=pts_time,flags,pos', '-of', 'json', file]);
  const read = /Statistics: (\d+) bytes read/.exec(done.stderr);
  assert.ok(read, 'ffprobe says how much it read');
  const first = JSON.parse(done.stdout).packets[0];
  return { time: Number(first.pts_time), key: first.flags[0] === 'K', pos: Number(first.pos),
           bytesRead: Number(read[1]) };
}

// ffprobe's reads before a seek: the file's start, in 32 KiB buffers.
const OPENING_READ = 96 * 1024;

const FIXTURES = [
  { name: "ffmpeg's live WebM", make: ffmpegWebm, unknownClusters: false },
  { name: "MediaRecorder's WebM", make: mediaRecorderWebm, unknownClusters: true },
];

for (const fixture of FIXTURES) {
  test(fixture.name + ' gets a duration and an index, keeping every packet', async (t) => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velmarik-webm-'));
    t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
    const recorded = await fixture.make();
    const before = path.join(folder, 'recorded.webm');
    fs.writeFileSync(before, recorded);
    assert.ok(recorded.includes(Buffer.concat([SEGMENT, UNKNOWN_SIZE])), 'a Segment of unknown size');
    assert.equal(recorded.includes(Buffer.concat([CLUSTER, UNKNOWN_SIZE])), fixture.unknownClusters);
    assert.equal(probe(before, '-show_entries', 'format=duration').format.duration, undefined);

    const after = path.join(folder, 'seekable.webm');
    fs.writeFileSync(after, Buffer.concat(seekable(new Uint8Array(recorded))));

    const kept = packets(before);
    assert.deepEqual(packets(after), kept);
    // The duration reaches the last packet's end: its start and a frame.
    const timed = probe(before, '-show_entries', 'packet=pts_time,duration_time').packets;
    const lastStart = Math.max(...timed.map((p) => Number(p.pts_time)));
    const duration = Number(probe(after, '-show_entries', 'format=duration').format.duration);
    assert.ok(duration > lastStart && duration < lastStart + 0.1, duration + ' s, the last packet at ' + lastStart);

    // With the index, a seek to SEEK_TO goes from the file's start straight
    // to the Cluster it lands in; without, the reader goes through the file
    // up to there.
    const direct = seek(after);
    const scanned = seek(before);
    assert.deepEqual([direct.time, direct.key], [scanned.time, scanned.key]);
    assert.ok(direct.key && direct.time > SEEK_TO - 2 && direct.time <= SEEK_TO + 0.05, 'landed at ' + direct.time);
    assert.ok(scanned.pos > 3 * OPENING_READ, 'the fixture is large enough to tell');
    const skipped = scanned.bytesRead - direct.bytesRead;
    assert.ok(skipped > scanned.pos - OPENING_READ, skipped + ' bytes skipped, landing at byte ' + scanned.pos);
  });
}

test('what does not read as a recorded WebM is refused, not half rewritten', () => {
  const webm = ffmpegWebm();
  const cases = [
    ['nothing', Buffer.alloc(0)],
    ['an MP4', Buffer.from('0000001866747970697336d000000200', 'hex')],
    ['a WebM cut inside a Cluster', webm.subarray(0, webm.indexOf(CLUSTER) + 200)],
    ['a WebM without its Clusters', webm.subarray(0, webm.indexOf(CLUSTER))],
  ];
  for (const [name, bytes] of cases) {
    assert.throws(() => seekable(new Uint8Array(bytes)), /^Error: not a recorded WebM: /, name);
  }
});
