// What a player keeps between runs: the best score, the volume step and the
// mute. The store says where (platform/kept_store.h); where the binding's
// traits say it keeps nothing (the handheld), every call here does nothing.
#pragma once

#include <cstdint>

struct Replay;

// Main thread, once at start-up after the sound device is opened: the kept
// volume and mute are set, and the best score is shown beside the game.
void load_kept();

// The event loop, after every press: the volume step and the mute are kept
// when they changed, and the mute is shown.
void keep_sound_if_changed();

// run_program, as a game starts: the best shown is no longer said to be new.
void kept_game_starting();

// run_program, after every game however it ended (over, abandoned, the
// window closed): a score above the best kept becomes the best, said new.
void keep_game_score(int32_t game_score);

// run_program, after keep_game_score, where the build records games: the
// game just played is kept as the last game, and as the best game too when
// its score was just kept as the best.
void keep_game_replay(const Replay &replay);

// run_program, before load_kept, when the program only watches a replay:
// the records are read but nothing is written or moved this run.
void keep_nothing_this_run();

// The best game kept, read into `replay` for watching; false when none is
// kept or it cannot be read (then `why`, for a person, says which).
bool read_kept_best_game(Replay &replay, char *why, int size);

// The best as the window's title and the page show it (KeptView's
// best_text): "new best 01230!" for a best the game just ended made ("new
// best 01230! (not kept)" where it could not be written), "best 01230"
// otherwise, nothing while the best is 0. Here for the tests.
void format_best_text(int32_t best, bool new_best, bool not_kept, char *text, int size);

// The record texts, read and written by the functions above; here for the
// tests. A text that is not exactly a record of this form is not read.
bool read_best_score_text(const char *text, int32_t &best);
bool read_sound_text(const char *text, int &volume_step, bool &muted);
