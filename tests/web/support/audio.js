// The page's sound as its analyser hears it (Module.velmarikAudio).
'use strict';

// Runs in the page: null before the sound exists, else the context's state
// and the loudest of the analyser's latest samples.
function listen() {
  const audio = window.Module && Module.velmarikAudio;
  if (!audio) return null;
  const samples = new Float32Array(audio.analyser.fftSize);
  audio.analyser.getFloatTimeDomainData(samples);
  let peak = 0;
  for (const s of samples) peak = Math.max(peak, Math.abs(s));
  return { state: audio.context.state, peak };
}

function hearSound(inspect) {
  return inspect(listen);
}

module.exports = { hearSound };
