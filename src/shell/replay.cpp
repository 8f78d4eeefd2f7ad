// The replay's text form, written and read line by line (docs/replay.md),
// and the replay file, read without waiting on anything.
//
// The reader takes nothing on trust: every line is of one fixed kind in a
// fixed order, every number is in range, the counts agree with each other,
// and nothing may follow the last line. It never reads past `length`.
#include "shell/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "display/segment_table.h"
#include "game/buttons.h"

namespace {
// Multiplied in after each xor of replay_digest_add_frame. Another value would change every digest
// and check, so replays already written would no longer match.
constexpr uint64_t fnv_prime = 0x100000001b3u;
// The longest line a replay may hold, without its newline.
constexpr int line_length_max = 80;
// The writer's lines of events stop short of it: a token is at most 7 bytes.
constexpr int events_line_wrap = 72;
// A full checks line is "c " and 64 digits, 66 characters, which stays under line_length_max.
constexpr int checks_per_line = 16;  // 4 hex digits each
// The space at the end counts: the form's number follows it directly, and sizeof magic - 1 gives
// the 15 characters to skip.
const char magic[] = "lcdrive replay ";

// A message too long for `size` is cut and still ends in a NUL. `size` must be above 0 for
// anything to be written.
void say_why(char *why, int size, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(why, static_cast<std::size_t>(size), format, arguments);
    va_end(arguments);
}

// ---- Reading: the text cut into lines, each looked at in turn.
struct Lines {
    // Borrowed from the caller and bounded by `length` alone: no NUL is needed at its end, and
    // read_replay_file adds none.
    const char *text;
    std::size_t length;
    std::size_t at;    // where the next line starts
    int number;        // of the line last taken, from 1
    const char *line;  // the line last taken, without its newline
    int line_length;
};

// Both failures mean that no newline was found: `unfinished` when the text runs out first,
// `too_long` when more text lies beyond the part looked at.
enum class Take { line, end_of_text, unfinished, too_long };

// Counts the line before looking at it, so that a message about a line that failed carries that
// line's own number. `at` moves on only when a whole line was found.
Take take_line(Lines &lines) {
    if (lines.at >= lines.length) return Take::end_of_text;
    ++lines.number;
    const char *start = lines.text + lines.at;
    const std::size_t left = lines.length - lines.at;
    // Looks at 81 bytes at most: 80 characters and their newline. A line of exactly 80 is taken;
    // one of 81 has its newline just out of sight and is too long.
    const std::size_t looked = left < static_cast<std::size_t>(line_length_max) + 1
                                   ? left
                                   : static_cast<std::size_t>(line_length_max) + 1;
    const void *newline = std::memchr(start, '\n', looked);
    if (newline == nullptr) return looked == left ? Take::unfinished : Take::too_long;
    lines.line = start;
    lines.line_length = static_cast<int>(static_cast<const char *>(newline) - start);
    // The extra one steps over the newline. After the last line `at` equals `length`, which the
    // next call reports as the end of the text.
    lines.at += static_cast<std::size_t>(lines.line_length) + 1;
    return Take::line;
}

// The line, if it begins with `word` and a space, without them; else null.
const char *after_word(const Lines &lines, const char *word, int &rest_length) {
    const int word_length = static_cast<int>(std::strlen(word));
    // The length is tested first, so that neither the comparison nor the look at the space leaves
    // the line. "seed" alone gives null; "seed " gives a rest of length 0, which read_decimal then
    // refuses.
    if (lines.line_length <= word_length || std::strncmp(lines.line, word, word_length) != 0 ||
        lines.line[word_length] != ' ')
        return nullptr;
    rest_length = lines.line_length - word_length - 1;
    return lines.line + word_length + 1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal digits, no sign, no leading zero (but "0"), at most `max`.
bool read_decimal(const char *text, int length, uint64_t max, uint64_t &number) {
    // 20 digits are as many as the largest uint64_t has. "0" passes, "00" and "07" do not, so each
    // number has one spelling.
    if (length < 1 || length > 20 || (length > 1 && text[0] == '0')) return false;
    uint64_t value = 0;
    for (int i = 0; i < length; ++i) {
        if (!is_digit(text[i])) return false;
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before multiplying, so `value` can't overflow. With max 18, "18" passes as 1 <=
        // (18 - 8) / 10, and "19" fails as 1 > (18 - 9) / 10 = 0. `max` must be at least 9, or the
        // unsigned subtraction could wrap around.
        if (value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // Written only on success: after a refusal the caller's number is what it was.
    number = value;
    return true;
}

// Capitals give -1 too: the writer prints lower case, and a digest is to have one spelling.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Does not check the length: the caller must know that `digits` characters are there, and more
// than 16 would push the first ones out of the 64 bits.
bool read_hex(const char *text, int digits, uint64_t &number) {
    uint64_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = hex_value(text[i]);
        if (digit < 0) return false;
        // Each digit moves the earlier ones up four bits: "1f" gives 1, then 16 | 15 = 31.
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    number = value;
    return true;
}

// What a failed look at a line says.
struct Reader {
    // The reader's own cursor, moved on by next_line. `replay` is the caller's and is filled as
    // the lines are read, so a failure leaves it partly filled.
    Lines lines;
    Replay &replay;
    char *why;
    int why_size;
};

// Returns false in every case, so that a check can end with `return fail(...)`. The number it puts
// in front is that of the line last taken.
bool fail(Reader &reader, const char *format, ...) {
    char what[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    say_why(reader.why, reader.why_size, "line %d: %s", reader.lines.number, what);
    return false;
}

// Takes the next line, which must be there.
bool next_line(Reader &reader, const char *expected) {
    // Any whole line will do here; `expected` serves only the message, and whether the line is of
    // the right kind is for the caller to see.
    switch (take_line(reader.lines)) {
        case Take::line:
            return true;
        case Take::end_of_text:
            // Said without a line number, as no line was taken: the count still stands at the one
            // before.
            say_why(reader.why, reader.why_size, "cut short: it ends before its %s line", expected);
            return false;
        case Take::unfinished:
            return fail(reader, "cut short: the last line is unfinished");
        case Take::too_long:
            return fail(reader, "longer than %d characters", line_length_max);
    }
    return false;
}

// "<word> <decimal>", the number at most `max`.
bool read_number_line(Reader &reader, const char *word, uint64_t max, uint64_t &number) {
    // Takes its line itself, as the readers of the first and program lines do. `word` is the
    // line's prefix and also its name in the messages.
    if (!next_line(reader, word)) return false;
    int length = 0;
    const char *rest = after_word(reader.lines, word, length);
    if (rest == nullptr) return fail(reader, "expected the %s line", word);
    if (!read_decimal(rest, length, max, number))
        return fail(reader, "the %s is not a whole number from 0 to %llu", word,
                    static_cast<unsigned long long>(max));
    return true;
}

bool read_first_line(Reader &reader) {
    if (!next_line(reader, "first")) return false;
    const Lines &lines = reader.lines;
    const int magic_length = static_cast<int>(sizeof magic - 1);
    // A line of just the 15 characters is refused here as well, so at least one character is left
    // for the number.
    if (lines.line_length <= magic_length || std::strncmp(lines.line, magic, magic_length) != 0)
        return fail(reader, "not a replay (it does not begin with \"lcdrive replay\")");
    uint64_t form = 0;
    if (!read_decimal(lines.line + magic_length, lines.line_length - magic_length, 1000000, form))
        return fail(reader, "the replay form's version is not a whole number");
    // The later form is told apart first, for a message of its own: with form 1 read here, a 2
    // comes from a later version and a 0 from none.
    if (form > static_cast<uint64_t>(replay_form_version))
        return fail(reader, "a replay of form %llu, made by a later version; this one reads form %d",
                    static_cast<unsigned long long>(form), replay_form_version);
    if (form != static_cast<uint64_t>(replay_form_version))
        return fail(reader, "a replay of form %llu, which no version wrote",
                    static_cast<unsigned long long>(form));
    return true;
}

// No space is among them, so the version stays a single word on its line.
bool is_version_character(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
           c == '+';
}

bool read_program_line(Reader &reader) {
    if (!next_line(reader, "program")) return false;
    int length = 0;
    const char *rest = after_word(reader.lines, "program", length);
    if (rest == nullptr) return fail(reader, "expected the program line");
    // At most 15 characters, which leaves the array's last byte for the NUL set below.
    if (length < 1 || length >= replay_program_version_size)
        return fail(reader, "the program's version is not 1 to %d characters",
                    replay_program_version_size - 1);
    for (int i = 0; i < length; ++i)
        if (!is_version_character(rest[i]))
            return fail(reader, "the program's version has a stray character");
    std::memcpy(reader.replay.program_version, rest, static_cast<std::size_t>(length));
    reader.replay.program_version[length] = '\0';
    return true;
}

// One token of an events line: a run of ticks or a press.
bool read_event(Reader &reader, const char *token, int length, int64_t &ticks) {
    Replay &replay = reader.replay;
    // Tested before either kind of event is stored, so the index below stays inside events[].
    if (replay.event_count >= replay_events_max)
        return fail(reader, "more than %d events", replay_events_max);
    uint64_t number = 0;
    if (token[0] == 'b') {
        // For a bare "b" the length left is 0, which read_decimal refuses.
        if (!read_decimal(token + 1, length - 1, handheld_button_count - 1, number))
            return fail(reader, "\"%.*s\" is not a button from b0 to b%d", length, token,
                        handheld_button_count - 1);
        // Presses are stored below zero, b0 as -1 and b3 as -4, so the sign alone tells them from
        // runs.
        replay.events[replay.event_count++] = replay_press(static_cast<int>(number));
        return true;
    }
    if (!read_decimal(token, length, static_cast<uint64_t>(replay_ticks_max), number) || number == 0)
        return fail(reader, "\"%.*s\" is neither a run of 1 to %d ticks nor a button", length, token,
                    replay_ticks_max);
    // The recorder joins ticks in a row into one run, so "5 3" must be written "8". Looking at the
    // stored event rather than the line catches two runs split over a line's end too.
    if (replay.event_count > 0 && !replay_is_press(replay.events[replay.event_count - 1]))
        return fail(reader, "two runs of ticks in a row");
    // The sum so far and the new run are each at most replay_ticks_max, so the 64-bit sum can't
    // overflow before it is tested.
    ticks += static_cast<int64_t>(number);
    if (ticks > replay_ticks_max) return fail(reader, "more than %d ticks", replay_ticks_max);
    replay.events[replay.event_count++] = static_cast<ReplayEvent>(number);
    return true;
}

bool read_events_line(Reader &reader, int64_t &ticks) {
    int length = 0;
    const char *rest = after_word(reader.lines, "e", length);
    if (rest == nullptr || length == 0) return fail(reader, "an events line with no events");
    const char *end = rest + length;
    // Goes token by token: "e 12 b3" gives "12", then "b3". `ticks` is the caller's and runs on
    // over all the events lines.
    while (rest < end) {
        const char *space =
            static_cast<const char *>(std::memchr(rest, ' ', static_cast<std::size_t>(end - rest)));
        const char *token_end = space != nullptr ? space : end;
        const int token_length = static_cast<int>(token_end - rest);
        // An empty token means a space where a token should start. Refusing it here also lets
        // read_event look at token[0].
        if (token_length == 0) return fail(reader, "two spaces in a row, or a space at the end");
        if (!read_event(reader, rest, token_length, ticks)) return false;
        rest = token_end;
        if (space != nullptr) {
            ++rest;
            // Without this the loop would simply end at a last space and accept the line.
            if (rest == end) return fail(reader, "a space at the end");
        }
    }
    return true;
}

// Looks at a line already taken, as read_events_line and read_checks_line do; the caller must have
// called next_line.
bool read_digest_line(Reader &reader) {
    int length = 0;
    const char *rest = after_word(reader.lines, "digest", length);
    if (rest == nullptr) return fail(reader, "expected the digest line");
    uint64_t digest = 0;
    // The length comes first, as read_hex would otherwise read past a short line.
    if (length != 16 || !read_hex(rest, 16, digest))
        return fail(reader, "the digest is not 16 lower-case hexadecimal digits");
    reader.replay.frames_digest = digest;
    return true;
}

bool read_checks_line(Reader &reader) {
    int length = 0;
    const char *rest = after_word(reader.lines, "c", length);
    if (rest == nullptr || length == 0 || length % 4 != 0 || length > 4 * checks_per_line)
        return fail(reader, "a checks line is 1 to %d checks of 4 hexadecimal digits", checks_per_line);
    Replay &replay = reader.replay;
    for (int i = 0; i < length; i += 4) {
        // Needs the ticks line to have been read. As ticks is at most replay_ticks_max, this also
        // keeps the index below replay_checks_max.
        if (replay.check_count >= replay.ticks / replay_check_interval_ticks)
            return fail(reader, "more checks than %d ticks hold", static_cast<int>(replay.ticks));
        uint64_t check = 0;
        if (!read_hex(rest + i, 4, check))
            return fail(reader, "a check is not 4 lower-case hexadecimal digits");
        replay.checks[replay.check_count++] = static_cast<uint16_t>(check);
    }
    return true;
}

bool read_replay_lines(Reader &reader) {
    Replay &replay = reader.replay;
    // Events and checks are appended, so the counts must start from 0 when a Replay is used again.
    replay.event_count = 0;
    replay.check_count = 0;
    if (!read_first_line(reader) || !read_program_line(reader)) return false;
    uint64_t number = 0;
    if (!read_number_line(reader, "seed", UINT32_MAX, number)) return false;
    replay.seed = static_cast<uint32_t>(number);

    // The events' lines, then the score's.
    int64_t ticks = 0;
    // The text does not say how many events lines there are. Each line is taken and then looked
    // at; the first of another kind leaves the loop and is read below as the score line.
    for (;;) {
        if (!next_line(reader, "score")) return false;
        // A bare "e" counts as an events line, to get that line's own message. "end" does not, as
        // its second character is no space.
        if (reader.lines.line_length >= 1 && reader.lines.line[0] == 'e' &&
            (reader.lines.line_length == 1 || reader.lines.line[1] == ' ')) {
            if (!read_events_line(reader, ticks)) return false;
            continue;
        }
        break;
    }
    int length = 0;
    // The line is already taken, so read_number_line, which would take another, can't be used
    // here.
    const char *rest = after_word(reader.lines, "score", length);
    if (rest == nullptr) return fail(reader, "expected an events line or the score line");
    if (!read_decimal(rest, length, INT32_MAX, number))
        return fail(reader, "the score is not a whole number from 0 to %d", INT32_MAX);
    replay.score = static_cast<int32_t>(number);

    if (!read_number_line(reader, "ticks", static_cast<uint64_t>(replay_ticks_max), number)) return false;
    replay.ticks = static_cast<int32_t>(number);
    // The ticks line must equal the sum of the runs, so a lost or altered run does not pass unless
    // the ticks line agrees with it.
    if (number != static_cast<uint64_t>(ticks))
        return fail(reader, "%llu ticks, but the events hold %lld", static_cast<unsigned long long>(number),
                    static_cast<long long>(ticks));
    if (!next_line(reader, "digest") || !read_digest_line(reader)) return false;

    // The checks' lines, then the last line.
    for (;;) {
        if (!next_line(reader, "end")) return false;
        if (reader.lines.line_length >= 1 && reader.lines.line[0] == 'c' &&
            (reader.lines.line_length == 1 || reader.lines.line[1] == ' ')) {
            if (!read_checks_line(reader)) return false;
            continue;
        }
        break;
    }
    if (reader.lines.line_length != 3 || std::strncmp(reader.lines.line, "end", 3) != 0)
        return fail(reader, "expected a checks line or the end line");
    // Too many checks were refused line by line; this finds too few. 20 ticks hold 20 / 8 = 2
    // checks, the last 4 ticks having none.
    if (replay.check_count != replay.ticks / replay_check_interval_ticks)
        return fail(reader, "%d checks, but %d ticks hold %d", replay.check_count,
                    static_cast<int>(replay.ticks),
                    static_cast<int>(replay.ticks / replay_check_interval_ticks));
    // `at` stands just after the newline of "end", so even one blank line more is refused.
    if (reader.lines.at != reader.lines.length) return fail(reader, "something follows the end line");
    return true;
}

// ---- Writing.
struct Writer {
    char *text;
    std::size_t size;
    std::size_t at;
    // Once false it stays so, and every later put does nothing; write_replay_text needs to test it
    // only at its end.
    bool fits;
};

void put(Writer &writer, const char *format, ...) {
    if (!writer.fits) return;
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(writer.text + writer.at, writer.size - writer.at, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length it wanted to write. A length equal to the room left fails as
    // well, as the NUL needs a byte: 10 bytes hold 9 characters.
    if (length < 0 || static_cast<std::size_t>(length) >= writer.size - writer.at) {
        writer.fits = false;
        return;
    }
    writer.at += static_cast<std::size_t>(length);
}
}  // namespace

// Reads the flags from SegmentTable as they stand at the call, so it must run while the table
// still shows the frame meant. The table's order and size are part of the digest.
uint64_t replay_digest_add_frame(uint64_t digest) {
    for (const Segment &segment : SegmentTable) {
        // Any lit value but 0 counts as 1. The xor comes before the multiplication, which is what
        // makes it FNV-1a.
        digest ^= segment.lit != 0 ? 1u : 0u;
        digest *= fnv_prime;
    }
    return digest;
}

uint16_t replay_check_of(uint64_t digest) {
    // Folds the four 16-bit parts into one by xor, so every bit of the digest has a part in the
    // check; the cast drops what lies above.
    return static_cast<uint16_t>(digest ^ digest >> 16 ^ digest >> 32 ^ digest >> 48);
}

// Sets the counts to 0 but leaves old entries in events[] and checks[], so nothing beyond the
// counts may be read. The running digest is the caller's own and must start from
// replay_digest_start too.
void replay_start(Replay &replay, uint32_t seed) {
    std::snprintf(replay.program_version, sizeof replay.program_version, "%s", LCDRIVE_VERSION);
    replay.seed = seed;
    replay.event_count = 0;
    replay.score = 0;
    replay.ticks = 0;
    replay.frames_digest = replay_digest_start;
    replay.check_count = 0;
}

// Reaching a cap already counts as incomplete, even if the last event still fitted. While this is
// true there is room for one more event and one more tick.
bool replay_complete(const Replay &replay) {
    return replay.event_count < replay_events_max && replay.ticks < replay_ticks_max;
}

void replay_add_tick(Replay &replay, uint64_t &digest) {
    // Before the test for the caps, so the digest goes on covering every frame after the recording
    // has stopped.
    digest = replay_digest_add_frame(digest);
    if (!replay_complete(replay)) return;
    ++replay.ticks;
    // A tick after a tick lengthens the last run; otherwise a run of 1 starts. Two ticks, a press
    // of button 3 and a tick are stored as 2, -4, 1.
    const bool after_a_tick =
        replay.event_count > 0 && !replay_is_press(replay.events[replay.event_count - 1]);
    if (after_a_tick)
        ++replay.events[replay.event_count - 1];
    else
        replay.events[replay.event_count++] = 1;
    // The digest already holds this tick's frame: check 0 is taken after tick 8, check 1 after
    // tick 16.
    if (replay.ticks % replay_check_interval_ticks == 0)
        replay.checks[replay.check_count++] = replay_check_of(digest);
}

void replay_add_press(Replay &replay, int button) {
    // A button out of range is dropped without a word; stored, it would make a token that
    // read_event refuses.
    if (!replay_complete(replay) || button < 0 || button >= handheld_button_count) return;
    replay.events[replay.event_count++] = replay_press(button);
}

void replay_finish(Replay &replay, int32_t score, uint64_t digest) {
    replay.score = score;
    replay.frames_digest = digest;
}

std::size_t write_replay_text(const Replay &replay, char *text, std::size_t size) {
    // With no bytes at all there is no room even for the NUL that a failure writes.
    if (size == 0) return 0;
    Writer writer = {text, size, 0, true};
    put(writer, "%s%d\nprogram %s\nseed %lu\n", magic, replay_form_version, replay.program_version,
        static_cast<unsigned long>(replay.seed));
    // Characters in the events line now open; 0 means that none is.
    int line_length = 0;
    for (int i = 0; i < replay.event_count; ++i) {
        if (line_length == 0) {
            put(writer, "e");
            line_length = 1;
        }
        const ReplayEvent event = replay.events[i];
        char token[16];
        // Each token brings its space in front, so no line ends in one, which the reader would
        // refuse.
        if (replay_is_press(event))
            std::snprintf(token, sizeof token, " b%d", replay_button_of(event));
        else
            std::snprintf(token, sizeof token, " %d", static_cast<int>(event));
        put(writer, "%s", token);
        line_length += static_cast<int>(std::strlen(token));
        // A line still open holds at most 71 characters and a token adds at most 7, so the longest
        // is 78, within the reader's 80. The last event closes its line however short it is.
        if (line_length >= events_line_wrap || i == replay.event_count - 1) {
            put(writer, "\n");
            line_length = 0;
        }
    }
    // The digest is padded with zeros to 16 digits, as read_digest_line accepts no other length.
    put(writer, "score %ld\nticks %ld\ndigest %016llx\n", static_cast<long>(replay.score),
        static_cast<long>(replay.ticks), static_cast<unsigned long long>(replay.frames_digest));
    for (int i = 0; i < replay.check_count; ++i) {
        // A line opens at every 16th check and closes after 16 or at the last one: 20 checks give
        // lines of 16 and 4. With no checks there is no line.
        if (i % checks_per_line == 0) put(writer, "c ");
        put(writer, "%04x", static_cast<unsigned>(replay.checks[i]));
        if (i % checks_per_line == checks_per_line - 1 || i == replay.check_count - 1) put(writer, "\n");
    }
    put(writer, "end\n");
    if (!writer.fits) {
        // Leaves an empty string rather than the first part of a replay.
        text[0] = '\0';
        return 0;
    }
    return writer.at;
}

bool read_replay_text(const char *text, std::size_t length, Replay &replay, char *why, int why_size) {
    if (length > replay_bytes_max) {
        say_why(why, why_size, "larger than %zu bytes: no replay is", replay_bytes_max);
        return false;
    }
    // Starts before the first line with its number at 0; `line` is null until take_line has found
    // one.
    Reader reader = {{text, length, 0, 0, nullptr, 0}, replay, why, why_size};
    return read_replay_lines(reader);
}

namespace {
// The file's bytes, read whole; a static buffer, as only one replay file is
// read at a time, on the main thread.
char file_text[replay_bytes_max + 1];

// The words are made to fit the message "is %s, not a replay file".
const char *kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}
}  // namespace

bool read_replay_file(const char *path, Replay &replay, char *why, int why_size) {
    // Non-blocking: opening a FIFO with no writer must not wait for one.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        say_why(why, why_size, "cannot be opened (%s)", std::strerror(errno));
        return false;
    }
    struct stat status;
    // Asks about the open descriptor, not the path, so the file looked at is the one read even if
    // the path is given to another meanwhile.
    if (fstat(descriptor, &status) != 0) {
        // errno is put into words before close, which may change it.
        say_why(why, why_size, "cannot be looked at (%s)", std::strerror(errno));
        close(descriptor);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        say_why(why, why_size, "is %s, not a replay file", kind_of(status.st_mode));
        close(descriptor);
        return false;
    }
    if (status.st_size > static_cast<off_t>(replay_bytes_max)) {
        say_why(why, why_size, "is %lld bytes, larger than any replay (at most %zu)",
                static_cast<long long>(status.st_size), replay_bytes_max);
        close(descriptor);
        return false;
    }
    // A file that grows while it is read is cut at one byte past the cap, and
    // then refused as too large.
    std::size_t length = 0;
    while (length <= replay_bytes_max) {
        // The loop's condition leaves room for at least one byte, so a result of 0 means the end
        // of the file and not a full buffer.
        const ssize_t got = read(descriptor, file_text + length, replay_bytes_max + 1 - length);
        // A signal that came before any byte was read is no failure; the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            say_why(why, why_size, "cannot be read (%s)", std::strerror(errno));
            close(descriptor);
            return false;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    close(descriptor);
    // Said apart, as the reader would only call an empty text cut short before its first line.
    if (length == 0) {
        say_why(why, why_size, "is empty, not a replay");
        return false;
    }
    // The replay gets copies and points nowhere into file_text, so the buffer is free for the next
    // file once this returns.
    return read_replay_text(file_text, length, replay, why, why_size);
}
