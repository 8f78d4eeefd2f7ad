// The desktop's kept records: one small file each in the user's data folder,
// $XDG_DATA_HOME/lcdrive (by default ~/.local/share/lcdrive). A file is
// replaced whole: a new one is written beside it, flushed to the disk and
// renamed over it, so a crash or a full disk leaves the old one as it was.
// Nothing here waits for ever: a record that is not a regular file (a FIFO,
// a device) is never read, and the folder's lock is only tried, for a second
// at most.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/kept_store.h"

namespace {
// The files' names in the folder, by KeptRecord.
const char *const record_file_names[] = {"best-score", "sound", "last-game.lcdreplay", "best-game.lcdreplay"};
constexpr int record_count = sizeof record_file_names / sizeof record_file_names[0];
// Names tried for a file moved aside: best-score.bad, then best-score.bad-2...
constexpr int set_aside_names_tried = 100;

bool folder_looked_for = false;
char folder[PATH_MAX] = "";
char record_paths[record_count][PATH_MAX + 16] = {};
// The folder, opened and locked while the records are held.
int held_folder = -1;
// The lock is tried this often, this many times: a copy that holds it only
// reads and writes one small file, so a second is more than it takes.
constexpr int lock_tries = 50;
constexpr long lock_try_interval_ns = 20L * 1000 * 1000;
// A temporary left by a write that never finished (the program was killed)
// is removed at start-up once it is this old: a write in progress takes
// well under a second, and one that took longer would fail cleanly, the
// record it replaces left as it was.
constexpr time_t stale_temporary_age_s = 60;
// mkstemp's name ends in six letters or digits.
constexpr int temporary_suffix_length = 6;
// Why there is no folder, for platform_records_unavailable.
char no_folder_why[2 * PATH_MAX] = "";

bool is_set(const char *value) { return value != nullptr && value[0] != '\0'; }

bool is_absolute(const char *value) { return is_set(value) && value[0] == '/'; }

// How an unusable variable stands, for the line that says why nothing is
// kept: "is unset" or "is the relative path '", its value and "'".
const char *stands(const char *value) { return is_set(value) ? "is the relative path '" : "is unset"; }
const char *value_of(const char *value) { return is_set(value) ? value : ""; }
const char *after(const char *value) { return is_set(value) ? "'" : ""; }

// The XDG rule: XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share when HOME is one. A relative path is ignored, as the
// rule says of XDG_DATA_HOME: the records would land wherever the game was
// started from.
void find_folder() {
    if (folder_looked_for) return;
    folder_looked_for = true;
    const char *data_home = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    if (is_absolute(data_home))
        std::snprintf(folder, sizeof folder, "%s/lcdrive", data_home);
    else if (is_absolute(home))
        std::snprintf(folder, sizeof folder, "%s/.local/share/lcdrive", home);
    if (folder[0] == '\0') {
        if (!is_set(home) && !is_set(data_home)) {
            std::snprintf(no_folder_why, sizeof no_folder_why,
                          "no home folder to keep them in (HOME and XDG_DATA_HOME are unset)");
        } else {
            std::snprintf(no_folder_why, sizeof no_folder_why,
                          "no home folder to keep them in (HOME %s%s%s, XDG_DATA_HOME %s%s%s)", stands(home),
                          value_of(home), after(home), stands(data_home), value_of(data_home),
                          after(data_home));
        }
        return;
    }
    for (int record = 0; record < record_count; ++record)
        std::snprintf(record_paths[record], sizeof record_paths[record], "%s/%s", folder,
                      record_file_names[record]);
}

const char *path_of(KeptRecord record) { return record_paths[static_cast<int>(record)]; }

void write_why(char *why, int size, const char *doing, const char *path, int error) {
    std::snprintf(why, static_cast<std::size_t>(size), "cannot %s %s (%s)", doing, path,
                  std::strerror(error));
}

// The folder and those above it that are missing, as the XDG rule asks:
// readable by the user alone.
bool make_folder(char *why, int size) {
    char partial[PATH_MAX];
    std::snprintf(partial, sizeof partial, "%s", folder);
    for (char *slash = partial + 1;; ++slash) {
        const bool at_end = *slash == '\0';
        if (!at_end && *slash != '/') continue;
        *slash = '\0';
        if (mkdir(partial, 0700) != 0 && errno != EEXIST) {
            write_why(why, size, "make the folder", partial, errno);
            return false;
        }
        if (at_end) return true;
        *slash = '/';
    }
}

bool write_all(int descriptor, const char *text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(descriptor, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The rename itself is kept once the folder is flushed too.
void flush_folder() {
    const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

// Moves `path` to `aside` unless a file is there already: a link that fails
// on an existing name, or, where the folder allows no links, a rename after
// a look.
bool move_without_overwriting(const char *path, const char *aside) {
    if (link(path, aside) == 0) return unlink(path) == 0 || errno == ENOENT;
    if (errno == EEXIST) return false;
    if (access(aside, F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(path, aside) == 0;
}

// Whether `name` is one of this program's temporaries, ".best-score-XXXXXX"
// and the like: a dot, a record's file name, a dash and mkstemp's six.
bool is_a_temporary_name(const char *name) {
    if (name[0] != '.') return false;
    for (const char *record_name : record_file_names) {
        const std::size_t length = std::strlen(record_name);
        if (std::strncmp(name + 1, record_name, length) != 0 || name[1 + length] != '-') continue;
        const char *suffix = name + 2 + length;
        if (std::strlen(suffix) != static_cast<std::size_t>(temporary_suffix_length)) continue;
        bool letters_and_digits = true;
        for (const char *at = suffix; *at != '\0'; ++at)
            letters_and_digits = letters_and_digits && std::isalnum(static_cast<unsigned char>(*at)) != 0;
        if (letters_and_digits) return true;
    }
    return false;
}

// Removes the temporaries that writes killed before their rename left in
// the folder, and nothing else: only regular files of exactly that name,
// and only old ones, since another copy of the game sharing the folder may
// be writing one now.
void remove_stale_temporaries() {
    DIR *listing = opendir(folder);
    if (listing == nullptr) return;
    const int descriptor = dirfd(listing);
    const time_t now = std::time(nullptr);
    while (const dirent *entry = readdir(listing)) {
        if (!is_a_temporary_name(entry->d_name)) continue;
        struct stat status = {};
        if (fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || now - status.st_mtime < stale_temporary_age_s) continue;
        unlinkat(descriptor, entry->d_name, 0);
    }
    closedir(listing);
}

// Takes the folder's lock without waiting for it: tried again and again for
// lock_tries intervals. False when another copy held it all that time.
bool lock_without_waiting_for_ever(int descriptor) {
    for (int attempt = 1;; ++attempt) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
        // A folder that cannot be locked at all is used unlocked.
        if (errno != EWOULDBLOCK && errno != EINTR) return true;
        if (attempt == lock_tries) return false;
        const timespec interval = {0, lock_try_interval_ns};
        nanosleep(&interval, nullptr);
    }
}
}  // namespace

const char *platform_records_unavailable() {
    find_folder();
    if (folder[0] == '\0') return no_folder_why;
    remove_stale_temporaries();
    return nullptr;
}

const char *platform_record_place(KeptRecord record) { return path_of(record); }

RecordReading platform_read_record(KeptRecord record, char *text, int size) {
    const char *path = path_of(record);
    // Opened without waiting, so that a FIFO (or a device) in a record's
    // place cannot hold the game up, and read only when it is a regular
    // file: anything else is no record, and is moved aside as one.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) return RecordReading::absent;
        write_why(text, size, "read", path, errno);
        return RecordReading::unreachable;
    }
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        std::snprintf(text, 2, "?");
        return RecordReading::found;
    }
    int length = 0;
    while (length < size - 1) {
        const ssize_t got = read(descriptor, text + length, static_cast<std::size_t>(size - 1 - length));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            close(descriptor);
            write_why(text, size, "read", path, error);
            return RecordReading::unreachable;
        }
        if (got == 0) break;
        length += static_cast<int>(got);
    }
    close(descriptor);
    text[length] = '\0';
    // A file too long for a record, or with a zero byte in it, is no record:
    // what was read must not pass for one.
    if (length == size - 1 || std::strlen(text) != static_cast<std::size_t>(length))
        std::snprintf(text, 2, "?");
    return RecordReading::found;
}

bool platform_set_record_aside(KeptRecord record, char *where, int size) {
    const char *path = path_of(record);
    char aside[PATH_MAX + 32];
    for (int attempt = 1; attempt <= set_aside_names_tried; ++attempt) {
        if (attempt == 1)
            std::snprintf(aside, sizeof aside, "%s.bad", path);
        else
            std::snprintf(aside, sizeof aside, "%s.bad-%d", path, attempt);
        if (move_without_overwriting(path, aside)) {
            std::snprintf(where, static_cast<std::size_t>(size), "%s", aside);
            return true;
        }
        if (errno != EEXIST) break;
    }
    std::snprintf(where, static_cast<std::size_t>(size), "%s", std::strerror(errno));
    return false;
}

bool platform_write_record(KeptRecord record, const char *text, char *why, int size) {
    if (!make_folder(why, size)) return false;
    const char *path = path_of(record);
    char temporary[PATH_MAX + 32];
    std::snprintf(temporary, sizeof temporary, "%s/.%s-XXXXXX", folder,
                  record_file_names[static_cast<int>(record)]);
    const int descriptor = mkstemp(temporary);
    if (descriptor < 0) {
        write_why(why, size, "write in", folder, errno);
        return false;
    }
    const bool written = write_all(descriptor, text) && fsync(descriptor) == 0;
    const int error = errno;
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || rename(temporary, path) != 0) {
        const int failure = !written ? error : errno;
        unlink(temporary);
        write_why(why, size, "write", path, failure);
        return false;
    }
    flush_folder();
    return true;
}

bool platform_hold_records(bool held) {
    if (held) {
        char why[PATH_MAX];
        if (held_folder >= 0 || !make_folder(why, sizeof why)) return true;
        held_folder = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Where the folder cannot be locked, the read just before the write
        // is all that keeps the higher best.
        if (held_folder < 0 || lock_without_waiting_for_ever(held_folder)) return true;
        close(held_folder);
        held_folder = -1;
        return false;
    }
    if (held_folder < 0) return true;
    flock(held_folder, LOCK_UN);
    close(held_folder);
    held_folder = -1;
    return true;
}

void platform_say_about_records(const char *line) { std::fprintf(stderr, "lcdrive: %s\n", line); }
