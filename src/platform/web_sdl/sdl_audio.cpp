// SDL's sound device for the browser edition, on the Web Audio API. The
// browser's SDL 1 has no SDL_MixAudio and hands its callback a buffer that
// still holds the last one's samples, so the device is made here: it keeps
// the SDL 1.2 contract the clip player counts on, which is exactly the format
// asked for, the callback once per buffer of the asked size, each buffer
// silent before the callback mixes into it, and no callback while paused.
//
// The page makes the sound in blocks of 1024 samples on its one thread,
// between the game's steps, each filled with as many callback buffers as it
// needs, so SDL_LockAudio has nothing to wait for. Where the engine runs
// audio worklets, a worklet on the sound's own thread plays the blocks and
// asks for the next as it starts each one; elsewhere (an older engine, a page
// not served securely) the browser's script processor asks for each block.
// Both keep one block playing and the next ready.
// Until the player presses a key or taps, the browser may hold the sound
// back; the page then shows its prompt and resumes the sound on that gesture.
//
// While the device is paused (the title, a paused game, between clips) its
// node is taken off the sound graph, so nothing asks the page for blocks of
// silence; it goes back on when the device is unpaused, and the clip's first
// samples go into the first block made then.
// The node leaves the graph only once two blocks in a row were silent and
// paused: one block plays while the next is made, so the last block that
// sounded has been played by then.
// Off the graph, a context still runs its rendering (Chromium on a thread of
// its own, where it has a worklet), so once the device has stayed paused a
// little longer the context itself rests (is suspended) until the device is
// unpaused. That is only worth it where resuming is quick: the first rest,
// after a second of stillness, is followed at once by a timed resume, while
// nothing plays, and an engine that took longer than a few milliseconds
// (Firefox reopens its output) is never rested again. The page's prompt for
// sound held back by the browser does not count a rest
// (Module.lcdriveSoundRests).
//
// Making the browser's sound context takes the page's one thread for a
// tenth of a second or more, so the device makes it only once the first frame
// (the splash, which is silent) is on the page: no sound can be heard before
// the first key anyway.
#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform/web_sdl/audio_mixing.h"

namespace {
// Samples the browser asks for at a time: 1024 at 44.1 kHz is 23 ms.
constexpr int browser_block_frames = 1024;
constexpr float sample_scale = 1.0f / 32768.0f;

SDL_AudioSpec device = {};
bool device_open = false;
bool device_paused = true;
Uint8 *callback_buffer = nullptr;
int callback_buffer_frames = 0;
int frames_left_in_buffer = 0;  // of the last callback buffer, not yet played
float browser_block[browser_block_frames];

// Opens the browser's sound once the page has drawn the frames it has: on
// the next animation frame the picture is painted, and a task queued from it
// runs after that paint. A hidden page draws no animation frames, so the
// sound opens after a second at the latest. 0 when the browser has no sound.
// clang-format off
EM_JS(int, open_browser_sound, (int sample_rate, int block_frames), {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    const open = () => {
        if (Module.lcdriveSoundWanted !== open) return;
        Module.lcdriveSoundWanted = null;
        try {
            // One context for the page's whole life: browsers allow only a few.
            let context = Module.lcdriveAudioContext;
            if (!context) {
                context = new AudioContextType({sampleRate: sample_rate});
                Module.lcdriveAudioContext = context;
            }
            if (context.sampleRate != sample_rate) throw new Error('the sound runs at ' + context.sampleRate + ' Hz');
            if (Module.lcdriveSoundOpened) Module.lcdriveSoundOpened(context);
            // The node is made once the engine has said whether it runs a
            // worklet: on it at once if a clip already plays.
            const nodeMade = (node, kind) => {
                Module.lcdriveAudioNode = node;
                Module.lcdriveAudioNodeKind = kind;
                Module.lcdriveAudioNodeOnGraph = false;
                if (!Module._lcdrive_sound_paused()) Module.lcdriveSoundUnpaused(); else restSoon();
            };
            // The context's rest: 'awake', 'resting' (suspended by the device,
            // or having its first resume timed) or 'waking' (resuming for a
            // clip). restsQuickly is unknown until the first rest is timed.
            // The first rest waits for a longer stillness (the title, a pause,
            // rarely a game's gap), as a slow engine's timed resume holds back
            // any clip that comes meanwhile.
            const restAfterStillMs = 100, firstRestAfterStillMs = 1000, quickResumeMs = 25;
            let rest = 'awake', restsQuickly = null, restTimer = null, closed = false;
            Module.lcdriveSoundRests = () => rest != 'awake';
            const awake = () => {
                rest = 'awake';
                if (Module.lcdriveSoundRestChanged) Module.lcdriveSoundRestChanged();
            };
            const timeFirstResume = () => {
                const asked = performance.now();
                context.resume().then(() => {
                    // Both for the page's tests.
                    Module.lcdriveSoundResumeMs = performance.now() - asked;
                    restsQuickly = Module.lcdriveSoundRestsQuickly = Module.lcdriveSoundResumeMs <= quickResumeMs;
                    if (rest != 'resting') return;
                    if (restsQuickly) context.suspend(); else awake();
                }, awake);
            };
            const restIfStill = () => {
                restTimer = null;
                if (closed || Module.lcdriveAudioNodeOnGraph || restsQuickly === false || rest != 'awake' ||
                    context.state != 'running') return;
                rest = 'resting';
                context.suspend().then(() => {
                    if (rest == 'resting' && restsQuickly === null) timeFirstResume();
                }, awake);
            };
            const restSoon = () => {
                if (restTimer !== null || rest != 'awake') return;
                restTimer = setTimeout(restIfStill, restsQuickly === null ? firstRestAfterStillMs : restAfterStillMs);
            };
            // Running with nothing to play: the gesture that let the sound
            // start, on the title before any clip.
            context.addEventListener('statechange', () => {
                if (context.state == 'running' && Module.lcdriveAudioNode && !Module.lcdriveAudioNodeOnGraph) restSoon();
            });
            const cancelRest = () => {
                if (restTimer !== null) clearTimeout(restTimer);
                restTimer = null;
            };
            const wake = () => {
                cancelRest();
                if (rest != 'resting') return;
                rest = 'waking';
                context.resume().then(() => {
                    if (rest == 'waking') awake();
                }, awake);
            };
            // After each block is made: two silent ones in a row while paused,
            // and the node leaves the graph. True while it stays on.
            let silentBlocks = 0;
            const blockMade = (node, block) => {
                const silent = Module._lcdrive_sound_paused() && block.every((sample) => sample === 0);
                silentBlocks = silent ? silentBlocks + 1 : 0;
                if (silentBlocks < 2 || !Module.lcdriveAudioNodeOnGraph) return Module.lcdriveAudioNodeOnGraph;
                node.disconnect(context.destination);
                Module.lcdriveAudioNodeOnGraph = false;
                restSoon();
                return false;
            };
            const onGraph = (node, started) => {
                Module.lcdriveSoundUnpaused = () => {
                    silentBlocks = 0;
                    wake();
                    if (Module.lcdriveAudioNodeOnGraph) return;
                    node.connect(context.destination);
                    Module.lcdriveAudioNodeOnGraph = true;
                    if (started) started();
                };
                // No rest begins once the device is closed; one resting then
                // stays so, as nothing more is heard.
                Module.lcdriveSoundClosed = () => {
                    closed = true;
                    cancelRest();
                };
            };
            const renderBlock = () => {
                const samples = Module._lcdrive_render_sound(block_frames) >> 2;
                return HEAPF32.subarray(samples, samples + block_frames);
            };
            // Where the engine has no worklet (an older one, or a page not
            // served securely), the browser's own script processor asks for
            // each block on the page's thread.
            const useScriptProcessor = () => {
                const node = context.createScriptProcessor(block_frames, 0, 1);
                node.onaudioprocess = (event) => {
                    const block = renderBlock();
                    event.outputBuffer.getChannelData(0).set(block);
                    blockMade(node, block);
                };
                onGraph(node, null);
                nodeMade(node, 'script processor');
            };
            // The worklet plays the blocks the page sends it and asks for the
            // next each time it starts one: one block plays while the next
            // waits, as the script processor's do. Off the graph, the page
            // sends nothing more; back on, it sends a block at once.
            const useWorklet = () => {
                const node = new AudioWorkletNode(context, 'lcdrive-sound',
                    {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1]});
                const send = () => {
                    const block = renderBlock();
                    const copy = block.slice();
                    node.port.postMessage(copy, [copy.buffer]);
                    blockMade(node, block);
                };
                node.port.onmessage = () => {
                    if (Module.lcdriveAudioNodeOnGraph) send();
                };
                onGraph(node, send);
                nodeMade(node, 'worklet');
            };
            if (!context.audioWorklet || typeof AudioWorkletNode != 'function') {
                useScriptProcessor();
            } else {
                const processor = `registerProcessor('lcdrive-sound', class extends AudioWorkletProcessor {
                    constructor() {
                        super();
                        this.waiting = [];
                        this.block = null;
                        this.at = 0;
                        this.port.onmessage = (event) => this.waiting.push(event.data);
                    }
                    process(inputs, outputs) {
                        const out = outputs[0][0];
                        for (let i = 0; i < out.length;) {
                            if (!this.block) {
                                if (this.waiting.length == 0) break;
                                this.block = this.waiting.shift();
                                this.at = 0;
                                this.port.postMessage(0);
                            }
                            const n = Math.min(out.length - i, this.block.length - this.at);
                            out.set(this.block.subarray(this.at, this.at + n), i);
                            i += n;
                            this.at += n;
                            if (this.at == this.block.length) this.block = null;
                        }
                        return true;
                    }
                });`;
                const address = URL.createObjectURL(new Blob([processor], {type: 'text/javascript'}));
                context.audioWorklet.addModule(address).then(useWorklet).catch((error) => {
                    console.warn('lcdrive: the sound runs on a script processor: ' + error);
                    useScriptProcessor();
                }).finally(() => URL.revokeObjectURL(address));
            }
        } catch (error) {
            // The game plays on unheard, as it does while the browser holds
            // its sound back.
            console.error('lcdrive: no sound at ' + sample_rate + ' Hz: ' + error);
        }
    };
    Module.lcdriveSoundWanted = open;
    requestAnimationFrame(() => setTimeout(open, 0));
    setTimeout(open, 1000);
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, close_browser_sound, (), {
    Module.lcdriveSoundWanted = null;
    Module.lcdriveSoundUnpaused = null;
    if (Module.lcdriveSoundClosed) Module.lcdriveSoundClosed();
    const node = Module.lcdriveAudioNode;
    if (!node) return;
    if (node.port) node.port.onmessage = null;
    node.onaudioprocess = null;
    node.disconnect();
    Module.lcdriveAudioNode = null;
    Module.lcdriveAudioNodeOnGraph = false;
});
// clang-format on

// The device unpaused: its node goes back on the sound graph, if it is off.
// clang-format off
EM_JS(void, put_sound_node_on_graph, (), {
    if (Module.lcdriveSoundUnpaused) Module.lcdriveSoundUnpaused();
});
// clang-format on

// Starts the next callback buffer: silence, then the callback's mixing, or
// silence alone while paused.
void refill_callback_buffer() {
    std::memset(callback_buffer, device.silence, device.size);
    if (!device_paused) device.callback(device.userdata, callback_buffer, static_cast<int>(device.size));
    frames_left_in_buffer = callback_buffer_frames;
}
}  // namespace

// Only what the game asks for is offered: signed 16-bit samples, mono, at a
// rate the browser can run its sound at.
int SDL_OpenAudio(SDL_AudioSpec *desired, SDL_AudioSpec *obtained) {
    if (device_open) {
        SDL_SetError("The sound device is already open");
        return -1;
    }
    if (desired == nullptr || desired->callback == nullptr || desired->format != AUDIO_S16LSB ||
        desired->channels != 1 || desired->samples == 0) {
        SDL_SetError("Only mono 16-bit sound with a callback is supported");
        return -1;
    }
    device = *desired;
    device.silence = 0;
    device.size = Uint32{device.samples} * 2;
    callback_buffer_frames = device.samples;
    callback_buffer = static_cast<Uint8 *>(std::malloc(device.size));
    if (callback_buffer == nullptr) {
        SDL_SetError("Out of memory");
        return -1;
    }
    frames_left_in_buffer = 0;
    device_paused = true;
    if (!open_browser_sound(device.freq, browser_block_frames)) {
        std::free(callback_buffer);
        callback_buffer = nullptr;
        SDL_SetError("The browser offers no sound");
        return -1;
    }
    device_open = true;
    if (obtained != nullptr) *obtained = device;
    return 0;
}

void SDL_PauseAudio(int pause_on) {
    const bool was_paused = device_paused;
    device_paused = pause_on != 0;
    if (device_open && was_paused && !device_paused) put_sound_node_on_graph();
}

// Emscripten's headers name the type as SDL 2 does.
SDL_AudioStatus SDL_GetAudioStatus() {
    if (!device_open) return SDL_AUDIO_STOPPED;
    return device_paused ? SDL_AUDIO_PAUSED : SDL_AUDIO_PLAYING;
}

void SDL_CloseAudio() {
    if (!device_open) return;
    close_browser_sound();
    device_open = false;
    device_paused = true;
    std::free(callback_buffer);
    callback_buffer = nullptr;
}

// The callback never runs while the game's own code does, so the lock has
// nothing to guard against.
void SDL_LockAudio() {}
void SDL_UnlockAudio() {}

void SDL_MixAudio(Uint8 *dst, const Uint8 *src, Uint32 len, int volume) {
    mix_s16le_samples(dst, src, len, volume);
}

// Whether the device is paused, for the node's leaving the graph.
extern "C" EMSCRIPTEN_KEEPALIVE int lcdrive_sound_paused() { return device_paused ? 1 : 0; }

// Called by the browser for each block of sound: fills `frames` samples, as
// floats, from as many callback buffers as they take, and returns them.
extern "C" EMSCRIPTEN_KEEPALIVE float *lcdrive_render_sound(int frames) {
    if (frames > browser_block_frames) frames = browser_block_frames;
    for (int frame = 0; frame < frames; ++frame) {
        if (!device_open) {
            browser_block[frame] = 0.0f;
            continue;
        }
        if (frames_left_in_buffer == 0) refill_callback_buffer();
        const int index = callback_buffer_frames - frames_left_in_buffer;
        const auto sample = static_cast<Sint16>(
            static_cast<Uint16>(callback_buffer[2 * index] | (callback_buffer[2 * index + 1] << 8)));
        browser_block[frame] = static_cast<float>(sample) * sample_scale;
        --frames_left_in_buffer;
    }
    return browser_block;
}
