// What a player keeps between runs, and where: shell/kept.cpp decides what
// and when and is the only caller here, all on the main thread; the store
// says where. Each record is one text (a short one, or a game kept as a
// replay), read and replaced whole. One store per binding, chosen when the
// program is built: desktop_kept.cpp (a file each), web_kept.cpp (the page's storage) and null_kept.cpp (the
// handheld, which keeps nothing). kept.cpp calls none of them where the
// binding's traits say it keeps no records (platform_traits.keeps_records).
#pragma once

enum class KeptRecord { best_score, sound, last_game, best_game };

// load_kept, once at start-up: null when records can be kept; otherwise why
// not, for a person (no home folder), said once.
const char *platform_records_unavailable();
// Where the record is kept, for a person: a path, or the page's storage.
// Named in the lines said about a record.
const char *platform_record_place(KeptRecord record);
enum class RecordReading {
    found,        // the record's text is in the buffer, NUL-terminated
    absent,       // nothing kept yet
    unreachable,  // there, but it cannot be read: `text` says why
};
// load_kept, and before a best score is kept: the record's text.
RecordReading platform_read_record(KeptRecord record, char *text, int size);
// After a read whose text could not be understood: moves the record out of
// the way, keeping it whole beside the others; `where` receives its new
// place, or why it stayed.
bool platform_set_record_aside(KeptRecord record, char *where, int size);
// Whenever the score or the sound is kept: replaces the record whole with
// `text` (never half-written: the old one stays until the new one is
// complete). False with the reason in `why`.
bool platform_write_record(KeptRecord record, const char *text, char *why, int size);
// Around a read that decides a write (the best score after a game): another
// copy of the game keeping the same records waits meanwhile, for a second at
// most. False when this one could not hold them within that second (another
// copy holds them still): then nothing may be written, and the shell says
// so. True otherwise, also where the records cannot be held at all (a folder
// without locks), and always when they are let go (false).
bool platform_hold_records(bool held);
// One line for the player about the records (standard error, or the page).
void platform_say_about_records(const char *line);
// What the title of the window or the page's help shows beside the game:
// the best score kept, whether the game just ended made it (and whether that
// new best could be kept), the mute, and the best in the words every binding
// shows, worded once by the shell.
// Defined by the binding that shows it (desktop.cpp, web.cpp), or by the
// null store where nothing is shown. Called after load_kept and whenever the
// best or the mute changes.
constexpr int best_text_size = 32;
struct KeptView {
    int best_score;
    bool new_best;
    bool new_best_not_kept;  // the new best is shown, but it could not be written
    bool muted;
    char best_text[best_text_size];  // "new best 01230!", "best 01230", or empty while the best is 0
};
void platform_show_kept(const KeptView &view);
