// Waiting for what the page does, without fixed sleeps.
'use strict';

const INTERVAL_MS = 50;

// Calls `probe` until it resolves to something other than null, undefined
// or false, and resolves to that. Past `timeoutMs` it rejects, naming
// `what` and the last `note()` (what was seen instead).
async function waitFor(what, probe, timeoutMs, note = () => '') {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== null && value !== undefined && value !== false) return value;
    if (Date.now() >= deadline) {
      const seen = note();
      const after = 'gave up after ' + (timeoutMs / 1000).toFixed(1) + ' s waiting for ' + what;
      throw new Error(after + (seen ? ' (' + seen + ')' : ''));
    }
    await new Promise((resolve) => setTimeout(resolve, INTERVAL_MS));
  }
}

module.exports = { waitFor };
