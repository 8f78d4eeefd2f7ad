// A tap on the game's sound as the browser plays it: a worklet of the test's
// own, fed by the game's sound node (a worklet or a script processor), that
// notes the loudest sample and the frames of the first and last sounding
// ones, on the sound's own clock. The game's node only ever leaves the
// sound's destination, so the tap stays fed while the game plays a clip.
const tapProcessor = `registerProcessor('lcdrive-test-tap', class extends AudioWorkletProcessor {
  constructor() {
    super();
    this.reset();
    this.port.onmessage = (event) => {
      if (event.data === 'reset') this.reset();
      else this.port.postMessage({ peak: this.peak, first: this.first, last: this.last, frame: currentFrame });
    };
  }
  reset() { this.peak = 0; this.first = -1; this.last = -1; }
  process(inputs) {
    const samples = inputs[0] && inputs[0][0];
    if (!samples) return true;
    for (let i = 0; i < samples.length; ++i) {
      if (samples[i] === 0) continue;
      this.peak = Math.max(this.peak, Math.abs(samples[i]));
      if (this.first < 0) this.first = currentFrame + i;
      this.last = currentFrame + i;
    }
    return true;
  }
});`;

// Puts the tap on the game's sound node, once the node is there.
export async function tapSound(page) {
  // Waited for in the page, so that every engine's driver waits alike.
  await page.evaluate(() => new Promise((resolve, reject) => {
    const deadline = Date.now() + 5_000;
    const look = () => {
      if (window.Module.lcdriveAudioNode) resolve();
      else if (Date.now() > deadline) reject(new Error('no sound node within 5 s'));
      else setTimeout(look, 20);
    };
    look();
  }));
  await page.evaluate(async (source) => {
    const context = window.Module.lcdriveAudioContext;
    const address = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    await context.audioWorklet.addModule(address);
    const Node = window.lcdriveTestWorkletNode ?? window.AudioWorkletNode;
    const tap = new Node(context, 'lcdrive-test-tap', { numberOfOutputs: 1, outputChannelCount: [1] });
    // Pulled by the destination; it passes nothing on.
    tap.connect(context.destination);
    window.Module.lcdriveAudioNode.connect(tap);
    window.lcdriveTestTap = tap;
    window.lcdriveTestAsk = () => new Promise((resolve) => {
      tap.port.onmessage = (event) => resolve(event.data);
      tap.port.postMessage('ask');
    });
  }, tapProcessor);
}

// What the tap heard since the last reset: { peak, first, last, frame }.
export const tapHeard = (page) => page.evaluate(() => window.lcdriveTestAsk());
export const resetTap = (page) => page.evaluate(() => window.lcdriveTestTap.port.postMessage('reset'));

// Whether the sound has started: running, or put to rest by the sound device
// while it stays paused (sdl_audio.cpp), which only a running context is.
export const soundStarted = () => window.Module.lcdriveAudioContext?.state === 'running' ||
  !!window.Module.lcdriveSoundRests?.();

// Holds the sound back as a browser holds a context the page has not started,
// until the prompt shows (the suspending not waited for: WebKit never settles
// it for a context not yet started). The sound device's first rest, which
// resumes the context once to time it, is let settle first; a rest of its
// own then counts as held back until the context runs again.
export async function holdSoundBack(page) {
  await page.waitFor('the sound device settled', () => {
    const m = window.Module, context = m.lcdriveAudioContext;
    if (!context) return false;
    const rests = !!m.lcdriveSoundRests?.(), timed = m.lcdriveSoundRestsQuickly !== undefined;
    if (context.state === 'suspended') return !rests || timed;
    return m.lcdriveSoundRestsQuickly === false && !rests;
  }, null, 5_000);
  await page.evaluate(() => {
    const m = window.Module, context = m.lcdriveAudioContext, rests = m.lcdriveSoundRests;
    m.lcdriveSoundRests = () => false;
    const startedAgain = () => {
      if (context.state !== 'running') return;
      m.lcdriveSoundRests = rests;
      context.removeEventListener('statechange', startedAgain);
    };
    context.addEventListener('statechange', startedAgain);
    context.suspend();
    m.lcdriveSoundRestChanged();
  });
  await page.waitForVisible('#sound-prompt', true, 3_000);
}
