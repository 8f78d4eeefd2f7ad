// The GNU C library's default generator (its "TYPE_3" state of 31 words): an
// additive feedback generator, r[i] = r[i-3] + r[i-31] modulo 2^32, whose
// 31 words are seeded by the minimal standard generator (r[i] = 16807 r[i-1]
// modulo 2^31 - 1), run 310 times before the first number is given, each
// number being the new word shifted right by one.
#include "platform/glibc_rand.h"

namespace {
constexpr int state_words = 31;
constexpr int feedback_lag = 3;  // r[i-3]: the front word runs 3 ahead
constexpr int discarded_on_seeding = 10 * state_words;

int32_t state[state_words];
int front = feedback_lag;  // the word that takes the sum, r[i-31] before it
int rear = 0;              // the word added, r[i-3]

int32_t next_word() {
    const uint32_t sum = static_cast<uint32_t>(state[front]) + static_cast<uint32_t>(state[rear]);
    state[front] = static_cast<int32_t>(sum);
    front = (front + 1) % state_words;
    rear = (rear + 1) % state_words;
    return static_cast<int32_t>(sum >> 1);
}
}  // namespace

void glibc_rand_seed(uint32_t seed) {
    if (seed == 0) seed = 1;
    // The seed as the library's signed word: one above 2^31 is negative, and
    // the steps below then divide toward zero, as C does.
    int32_t word = static_cast<int32_t>(seed);
    state[0] = word;
    for (int i = 1; i < state_words; ++i) {
        // 16807 * word modulo 2^31 - 1, without overflowing 31 bits (Schrage).
        const int64_t high = word / 127773;
        const int64_t low = word % 127773;
        word = static_cast<int32_t>(16807 * low - 2836 * high);
        if (word < 0) word += 2147483647;
        state[i] = word;
    }
    front = feedback_lag;
    rear = 0;
    for (int i = 0; i < discarded_on_seeding; ++i) next_word();
}

int glibc_rand_next() { return next_word(); }
