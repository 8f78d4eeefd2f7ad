// A small mutation fuzzer around the replay reader's fuzz target, for builds
// without libFuzzer (g++, the sanitizer build): it starts from the replays
// named on its command line and a few of its own, changes them at random,
// byte by byte and line by line, and hands each to the target. The changes
// are drawn from a generator seeded on the command line, so a crash is found
// again by the same arguments.
//
// Usage: replay_reader_mutations <runs> <seed> [replay files...]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/buttons.h"
#include "shell/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size);

namespace {
std::minstd_rand chance;

std::size_t below(std::size_t bound) { return bound == 0 ? 0 : chance() % bound; }

// A replay of the recorder's own: `ticks` ticks, a press now and then.
std::string made_replay(int ticks, uint32_t seed) {
    static Replay replay;
    static char text[1 << 20];
    replay_start(replay, seed);
    uint64_t digest = replay_digest_start;
    for (int i = 0; i < ticks; ++i) {
        replay_add_tick(replay, digest);
        if (below(5) == 0) replay_add_press(replay, static_cast<int>(below(handheld_button_count)));
    }
    replay_finish(replay, static_cast<int32_t>(below(5000)), digest);
    return std::string(text, write_replay_text(replay, text, sizeof text));
}

// The pieces a mutation may put in: what the form is made of, and its edges.
const char *const pieces[] = {"\n",         " ",      "e ",     "c ",      "b",
                              "b18",        "b19",    "0",      "9",       "ffff",
                              "end\n",      "score ", "ticks ", "digest ", "2147483647",
                              "4294967296", "360000", "\r",     "-",       "lcdrive replay 2\n"};

std::string mutated(std::string text, const std::vector<std::string> &corpus) {
    const int changes = 1 + static_cast<int>(below(4));
    for (int change = 0; change < changes; ++change) {
        const std::size_t at = below(text.size() + 1);
        switch (below(8)) {
            case 0:  // a byte changed
                if (!text.empty()) text[below(text.size())] = static_cast<char>(below(256));
                break;
            case 1:  // a bit flipped
                if (!text.empty()) text[below(text.size())] ^= static_cast<char>(1 << below(8));
                break;
            case 2:  // bytes taken out
                text.erase(at, below(16));
                break;
            case 3:  // a piece put in
                text.insert(at, pieces[below(sizeof pieces / sizeof pieces[0])]);
                break;
            case 4:  // cut short
                text.resize(at);
                break;
            case 5: {  // a run repeated
                const std::size_t length = below(64);
                if (at < text.size()) text.insert(at, text.substr(at, length));
                break;
            }
            case 6: {  // the tail of another replay
                const std::string &other = corpus[below(corpus.size())];
                text = text.substr(0, at) + other.substr(below(other.size() + 1));
                break;
            }
            default:  // a digit changed
                for (std::size_t i = 0; i < 8 && !text.empty(); ++i) {
                    char &c = text[below(text.size())];
                    if (c >= '0' && c <= '9') {
                        c = static_cast<char>('0' + below(10));
                        break;
                    }
                }
                break;
        }
    }
    return text;
}

bool read_whole(const char *path, std::string &text) {
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return true;
}
}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <runs> <seed> [replay files...]\n", argv[0]);
        return 2;
    }
    const long runs = std::strtol(argv[1], nullptr, 10);
    chance.seed(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    std::vector<std::string> corpus = {made_replay(0, 0), made_replay(30, 1), made_replay(3000, 1766703600u)};
    for (int i = 3; i < argc; ++i) {
        std::string text;
        if (!read_whole(argv[i], text)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 2;
        }
        corpus.push_back(text);
    }
    // Each of the unchanged ones must be read.
    for (const std::string &text : corpus)
        if (LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(text.data()), text.size()) != 1) {
            std::fprintf(stderr, "%s: a replay of the corpus is refused\n", argv[0]);
            return 1;
        }
    long read_as_replays = 0;
    std::size_t longest = 0;
    for (long run = 0; run < runs; ++run) {
        const std::string text = mutated(corpus[below(corpus.size())], corpus);
        longest = text.size() > longest ? text.size() : longest;
        read_as_replays +=
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    }
    std::printf("%ld mutated replays from %zu (the longest %zu bytes): %ld read as replays, %ld refused\n",
                runs, corpus.size(), longest, read_as_replays, runs - read_as_replays);
    return 0;
}
