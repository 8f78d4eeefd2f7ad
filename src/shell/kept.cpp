// The kept records: their texts, when they are read and written, and what
// the player is told when they cannot be.
//
// A record that is there but not understood (damaged, or written by a later
// version) is never written over: it is moved aside first. Before a new best
// is written the record is read again with the records held, so that two
// copies of the game playing at once keep the higher of their bests.
#include "shell/kept.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kept_store.h"
#include "platform/platform.h"
#include "shell/replay.h"
#include "shell/screen_overlays.h"
#include "sound/clip_player.h"

namespace {
constexpr int record_text_size = 256;
constexpr int line_size = 512;

// First lines of the two records; the number is the form's version.
const char best_score_header[] = "lcdrive best score 1\n";
const char sound_header[] = "lcdrive sound 1\n";

// Set by load_kept when the binding keeps records at all.
bool keeping = false;

// The "not kept" line is said once a run, whatever failed first.
bool said_not_kept = false;
// Set when there is nowhere to keep anything, or a record had to be left
// where it is (unreadable, or not understood and not movable): then nothing
// is written this run, as the one line said.
bool nothing_written = false;

// Set while a replay is watched: nothing is written or moved aside.
bool only_reading = false;
// Set by keep_game_score when the game's score was written as the best.
bool best_written_by_last_game = false;
// The text of a kept game, read or written (one at a time, main thread).
char game_text[replay_bytes_max + 1];
Replay game_read;

KeptView view = {0, false, false, false, ""};
// The sound as last read or written.
int kept_volume_step = 0;
bool kept_muted = false;

// What is kept, shown beside the game and on the keys card; beside the
// game in the words every binding shows, worded here.
void show_view() {
    show_best_on_keys_card(view.best_score);
    format_best_text(view.best_score, view.new_best, view.new_best_not_kept, view.best_text,
                     sizeof view.best_text);
    platform_show_kept(view);
}

// One line for the player, a long one cut short rather than not said.
void say(const char *format, ...) {
    char line[line_size];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    platform_say_about_records(line);
}

void say_not_kept(const char *why) {
    if (said_not_kept) return;
    said_not_kept = true;
    say("the best score and the volume are not kept: %s", why);
}

// The text after `header`, or null when the text does not begin with it.
const char *after_header(const char *text, const char *header) {
    const std::size_t length = std::strlen(header);
    return std::strncmp(text, header, length) == 0 ? text + length : nullptr;
}

// A whole number from 0 to INT32_MAX in plain digits as "%d" writes it (no
// sign, no leading zero), then a newline; `end` is left after the newline.
bool read_number_line(const char *text, long &number, const char *&end) {
    if (*text < '0' || *text > '9') return false;
    if (text[0] == '0' && text[1] != '\n') return false;
    char *after = nullptr;
    errno = 0;
    number = std::strtol(text, &after, 10);
    if (errno != 0 || number > INT32_MAX || *after != '\n') return false;
    end = after + 1;
    return true;
}

enum class Reading { understood, nothing, blocked };

// Reads one record through `understand`. A record not understood is moved
// aside (said in one line), and then counts as nothing kept.
template <typename Understand>
Reading read_record_into(KeptRecord record, char *text, int size, const char *what_resets,
                         Understand understand) {
    switch (platform_read_record(record, text, size)) {
        case RecordReading::absent:
            return Reading::nothing;
        case RecordReading::unreachable:
            say_not_kept(text);
            nothing_written = true;
            return Reading::blocked;
        case RecordReading::found:
            break;
    }
    if (understand(text)) return Reading::understood;
    if (only_reading) return Reading::nothing;
    char where[line_size];
    if (!platform_set_record_aside(record, where, sizeof where)) {
        // The one line said: nothing is kept this run.
        said_not_kept = true;
        nothing_written = true;
        say("%s cannot be read and cannot be moved aside (%s): it is left as it is, and the best score "
            "and the volume are not kept",
            platform_record_place(record), where);
        return Reading::blocked;
    }
    say("%s cannot be read; moved it to %s, and %s", platform_record_place(record), where, what_resets);
    return Reading::nothing;
}

template <typename Understand>
Reading read_record(KeptRecord record, const char *what_resets, Understand understand) {
    char text[record_text_size];
    return read_record_into(record, text, sizeof text, what_resets, understand);
}

// A kept game: understood when it is a whole replay.
Reading read_game_record(KeptRecord record) {
    return read_record_into(record, game_text, sizeof game_text, "that game is not kept",
                            [](const char *text) {
                                char why[line_size];
                                return read_replay_text(text, std::strlen(text), game_read, why, sizeof why);
                            });
}

Reading read_best_score_record(int32_t &best) {
    return read_record(KeptRecord::best_score, "the best score starts from 0",
                       [&best](const char *text) { return read_best_score_text(text, best); });
}

bool write_record(KeptRecord record, const char *text) {
    if (only_reading) return false;
    char why[line_size];
    if (platform_write_record(record, text, why, sizeof why)) return true;
    say_not_kept(why);
    return false;
}

void write_sound(int volume_step, bool muted) {
    char text[record_text_size];
    std::snprintf(text, sizeof text, "%svolume %d\nmuted %s\n", sound_header, volume_step,
                  muted ? "yes" : "no");
    if (!write_record(KeptRecord::sound, text)) return;
    kept_volume_step = volume_step;
    kept_muted = muted;
}
}  // namespace

void format_best_text(int32_t best, bool new_best, bool not_kept, char *text, int size) {
    if (new_best)
        std::snprintf(text, size, "new best %05d!%s", static_cast<int>(best), not_kept ? " (not kept)" : "");
    else if (best > 0)
        std::snprintf(text, size, "best %05d", static_cast<int>(best));
    else
        std::snprintf(text, size, "%s", "");
}

bool read_best_score_text(const char *text, int32_t &best) {
    const char *rest = after_header(text, best_score_header);
    long number = 0;
    if (rest == nullptr || !read_number_line(rest, number, rest) || *rest != '\0') return false;
    best = static_cast<int32_t>(number);
    return true;
}

bool read_sound_text(const char *text, int &volume_step, bool &muted) {
    const char *rest = after_header(text, sound_header);
    if (rest == nullptr) return false;
    rest = after_header(rest, "volume ");
    long step = 0;
    if (rest == nullptr || !read_number_line(rest, step, rest) || step < 1 || step > volume_step_count)
        return false;
    const bool yes = std::strcmp(rest, "muted yes\n") == 0;
    if (!yes && std::strcmp(rest, "muted no\n") != 0) return false;
    volume_step = static_cast<int>(step);
    muted = yes;
    return true;
}

void load_kept() {
    keeping = platform_traits.keeps_records;
    if (!keeping) return;
    if (const char *why = platform_records_unavailable()) {
        say_not_kept(why);
        nothing_written = true;
    } else {
        int32_t best = 0;
        if (read_best_score_record(best) == Reading::understood) view.best_score = best;
        int step = 0;
        bool muted = false;
        const Reading sound_reading =
            read_record(KeptRecord::sound, "the volume starts at the loudest, not muted",
                        [&](const char *text) { return read_sound_text(text, step, muted); });
        if (sound_reading == Reading::understood) {
            set_volume_step(step);
            clip_player.muted.store(muted);
        }
        // A kept game not understood is moved aside now, before a game
        // could be written over it.
        if (platform_traits.records_games) {
            read_game_record(KeptRecord::last_game);
            read_game_record(KeptRecord::best_game);
        }
    }
    kept_volume_step = volume_step();
    kept_muted = clip_player.muted.load();
    view.muted = kept_muted;
    show_view();
}

void keep_sound_if_changed() {
    if (!keeping || only_reading) return;
    const int step = volume_step();
    const bool muted = clip_player.muted.load();
    if (muted != view.muted) {
        view.muted = muted;
        show_view();
    }
    if (nothing_written || (step == kept_volume_step && muted == kept_muted)) return;
    write_sound(step, muted);
}

void kept_game_starting() {
    if (!keeping || !view.new_best) return;
    view.new_best = false;
    view.new_best_not_kept = false;
    show_view();
}

void keep_game_score(int32_t game_score) {
    best_written_by_last_game = false;
    if (!keeping || only_reading || game_score <= view.best_score) return;
    view.best_score = game_score;
    view.new_best = true;
    // Shown as not kept until it is.
    view.new_best_not_kept = true;
    if (!nothing_written) {
        // Another copy may have kept a higher best since this one read it.
        if (!platform_hold_records(true)) {
            say("the new best %05d is not kept this time: another copy of the game has held %s for more "
                "than a second",
                static_cast<int>(game_score), platform_record_place(KeptRecord::best_score));
            show_view();
            return;
        }
        int32_t kept_elsewhere = 0;
        const Reading reading = read_best_score_record(kept_elsewhere);
        if (reading == Reading::understood && kept_elsewhere >= game_score) {
            view.best_score = kept_elsewhere;
            view.new_best = kept_elsewhere == game_score;
            view.new_best_not_kept = false;
        } else if (reading != Reading::blocked) {
            char text[record_text_size];
            std::snprintf(text, sizeof text, "%s%d\n", best_score_header, static_cast<int>(game_score));
            best_written_by_last_game = write_record(KeptRecord::best_score, text);
            view.new_best_not_kept = !best_written_by_last_game;
        }
        platform_hold_records(false);
    }
    show_view();
}

// The games kept, where games are recorded.
void keep_game_replay(const Replay &replay) {
    if (!keeping || !platform_traits.records_games || only_reading || nothing_written ||
        !replay_complete(replay))
        return;
    if (write_replay_text(replay, game_text, sizeof game_text) == 0) return;
    if (!write_record(KeptRecord::last_game, game_text)) return;
    if (best_written_by_last_game) write_record(KeptRecord::best_game, game_text);
}

void keep_nothing_this_run() { only_reading = true; }

bool read_kept_best_game(Replay &replay, char *why, int size) {
    if (!keeping || !platform_traits.records_games) {
        std::snprintf(why, static_cast<std::size_t>(size), "no games are kept here");
        return false;
    }
    switch (platform_read_record(KeptRecord::best_game, game_text, sizeof game_text)) {
        case RecordReading::absent:
            std::snprintf(why, static_cast<std::size_t>(size), "no best game is kept yet");
            return false;
        case RecordReading::unreachable:
            std::snprintf(why, static_cast<std::size_t>(size), "%s", game_text);
            return false;
        case RecordReading::found:
            break;
    }
    char reason[line_size];
    if (!read_replay_text(game_text, std::strlen(game_text), replay, reason, sizeof reason)) {
        std::snprintf(why, static_cast<std::size_t>(size), "%s: %s",
                      platform_record_place(KeptRecord::best_game), reason);
        return false;
    }
    return true;
}
