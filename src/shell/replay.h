// A replay: one game as its seed and the events its loop dispatched, with the
// score, the ticks and the frame digest it ended with; its text form
// (docs/replay.md), written and read strictly, and the file that holds one.
#pragma once

#include <cstddef>
#include <cstdint>

// The form's version: a replay of a later form is refused, never guessed at.
constexpr int replay_form_version = 1;

// Every check_interval_ticks ticks the replay holds 16 bits of the frame
// digest so far, so that a game that plays differently is told where.
constexpr int replay_check_interval_ticks = 8;

// The caps. Four hours of ticks is far beyond any game (a game ends when the
// fuel runs out, refuelled or not, well within an hour); a file above the
// byte cap is refused before it is read. Every replay written within the
// tick and event caps fits the byte cap.
constexpr int32_t replay_ticks_max = 4 * 60 * 60 * 25;
constexpr int replay_events_max = 1 << 16;
constexpr int replay_checks_max = replay_ticks_max / replay_check_interval_ticks;
constexpr std::size_t replay_bytes_max = 1u << 20;
constexpr int replay_program_version_size = 16;  // "1.0.0" and the like, with its NUL

// One entry of the events, in the order the loop dispatched them: a run of
// `n` ticks in a row (n >= 1) is stored as n, a press of the handheld's
// button b (0 to 18) as -1 - b.
using ReplayEvent = int32_t;
constexpr ReplayEvent replay_press(int button) { return -1 - button; }
constexpr bool replay_is_press(ReplayEvent event) { return event < 0; }
constexpr int replay_button_of(ReplayEvent event) { return -1 - event; }

struct Replay {
    char program_version[replay_program_version_size];
    uint32_t seed;  // handed to srand as the game started
    int event_count;
    ReplayEvent events[replay_events_max];
    // What the game ended with, as recorded.
    int32_t score;
    int32_t ticks;
    uint64_t frames_digest;
    int check_count;  // ticks / replay_check_interval_ticks
    uint16_t checks[replay_checks_max];
};

// The digest of the frames of a game: 64-bit FNV-1a, over every composed
// frame in turn, each taken as its 106 lit flags (one byte each, 0 or 1). The
// default frame (no faint segments, nothing over it) is the background with
// the lit segments drawn over it, so the flags decide its every pixel.
constexpr uint64_t replay_digest_start = 0xcbf29ce484222325u;
uint64_t replay_digest_add_frame(uint64_t digest);
// The 16 bits of a digest that a check holds.
uint16_t replay_check_of(uint64_t digest);

// Recording, by the game loop: a new replay for a game seeded with `seed`,
// then every tick and press in the order dispatched. A tick's frame is the
// one the tick composes, before the game's tick runs. Adding stops quietly at
// the caps: such a replay is no longer complete, and replay_complete says so.
void replay_start(Replay &replay, uint32_t seed);
void replay_add_tick(Replay &replay, uint64_t &digest);
void replay_add_press(Replay &replay, int button);
bool replay_complete(const Replay &replay);
// Once the game has ended: its score and digest.
void replay_finish(Replay &replay, int32_t score, uint64_t digest);

// The text form of `replay` into `text` (NUL-terminated); its length, or 0
// when it does not fit `size`.
std::size_t write_replay_text(const Replay &replay, char *text, std::size_t size);

// Reads the text form strictly: `length` bytes, exactly one replay of this
// program's form and nothing after it. False with why in `why`, for a person
// ("line 4: ..."); `replay` is then unusable.
bool read_replay_text(const char *text, std::size_t length, Replay &replay, char *why, int why_size);

// Reads a replay file: a regular file no longer than replay_bytes_max, read
// without ever waiting on it (a FIFO or a device is refused, not opened for
// reading). False with why in `why`.
bool read_replay_file(const char *path, Replay &replay, char *why, int why_size);
