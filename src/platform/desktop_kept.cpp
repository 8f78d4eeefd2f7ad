// The desktop's kept records: one small file each in the user's data folder,
// $XDG_DATA_HOME/lcdrive (by default ~/.local/share/lcdrive). A file is
// replaced whole: a new one is written beside it, flushed to the disk and
// renamed over it, so a crash or a full disk leaves the old one as it was.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool is_set(const char *value) { return value != nullptr && value[0] != '\0'; }

// The XDG rule: XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share.
void find_folder() {
    if (folder_looked_for) return;
    folder_looked_for = true;
    const char *data_home = std::getenv("XDG_DATA_HOME");
    const char *home = std::getenv("HOME");
    if (is_set(data_home) && data_home[0] == '/')
        std::snprintf(folder, sizeof folder, "%s/lcdrive", data_home);
    else if (is_set(home))
        std::snprintf(folder, sizeof folder, "%s/.local/share/lcdrive", home);
    if (folder[0] == '\0') return;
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
    const int descriptor = open(folder, O_RDONLY | O_DIRECTORY);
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
}  // namespace

const char *platform_records_unavailable() {
    find_folder();
    if (folder[0] != '\0') return nullptr;
    return "no home folder to keep them in (HOME and XDG_DATA_HOME are unset)";
}

const char *platform_record_place(KeptRecord record) { return path_of(record); }

RecordReading platform_read_record(KeptRecord record, char *text, int size) {
    const char *path = path_of(record);
    const int descriptor = open(path, O_RDONLY);
    if (descriptor < 0) {
        if (errno == ENOENT) return RecordReading::absent;
        write_why(text, size, "read", path, errno);
        return RecordReading::unreachable;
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

void platform_hold_records(bool held) {
    if (held) {
        char why[PATH_MAX];
        if (held_folder >= 0 || !make_folder(why, sizeof why)) return;
        held_folder = open(folder, O_RDONLY | O_DIRECTORY);
        // Where the folder cannot be locked, the read just before the write
        // is all that keeps the higher best.
        if (held_folder >= 0) flock(held_folder, LOCK_EX);
        return;
    }
    if (held_folder < 0) return;
    flock(held_folder, LOCK_UN);
    close(held_folder);
    held_folder = -1;
}

void platform_say_about_records(const char *line) { std::fprintf(stderr, "lcdrive: %s\n", line); }
