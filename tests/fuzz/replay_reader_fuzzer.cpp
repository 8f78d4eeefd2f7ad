// The replay reader's fuzz target, for libFuzzer (scripts/fuzz-replays) and
// for the mutation driver beside it that the test suite runs: whatever the
// bytes, the reader returns, within its buffers; and what it takes for a
// replay, written out again, reads back as the same replay.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/replay.h"

namespace {
Replay first_reading;
Replay second_reading;
char written[replay_bytes_max + 1];

bool same_replays(const Replay &a, const Replay &b) {
    if (std::strcmp(a.program_version, b.program_version) != 0 || a.seed != b.seed || a.score != b.score ||
        a.ticks != b.ticks || a.frames_digest != b.frames_digest || a.event_count != b.event_count ||
        a.check_count != b.check_count)
        return false;
    return std::memcmp(a.events, b.events, sizeof a.events[0] * static_cast<std::size_t>(a.event_count)) ==
               0 &&
           std::memcmp(a.checks, b.checks, sizeof a.checks[0] * static_cast<std::size_t>(a.check_count)) == 0;
}
}  // namespace

// 1 when the bytes were read as a replay, 0 when refused (libFuzzer looks
// only for 0 and a crash; the driver counts both).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    char why[256];
    if (!read_replay_text(reinterpret_cast<const char *>(data), size, first_reading, why, sizeof why)) {
        // One line of reason, always said.
        if (why[0] == '\0' || std::strchr(why, '\n') != nullptr) std::abort();
        return 0;
    }
    const std::size_t length = write_replay_text(first_reading, written, sizeof written);
    if (length == 0) std::abort();
    if (!read_replay_text(written, length, second_reading, why, sizeof why)) std::abort();
    if (!same_replays(first_reading, second_reading)) std::abort();
    return 1;
}
