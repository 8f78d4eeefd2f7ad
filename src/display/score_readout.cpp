// Numbers turned into lit bars of the seven-segment digits.
#include "display/score_readout.h"

#include "game/score.h"

namespace {
// Bit n set: place n of the digit is lit (0 top, 1 middle, 2 bottom,
// 3 upper left, 4 lower left, 5 upper right, 6 lower right).
constexpr uint8_t digit_patterns[10] = {
    0b1111101,  // 0: all but the middle
    0b1100000,  // 1: the two right bars
    0b0110111,  // 2: top, middle, bottom, lower left, upper right
    0b1100111,  // 3: top, middle, bottom, both right bars
    0b1101010,  // 4: middle, upper left, both right bars
    0b1001111,  // 5: top, middle, bottom, upper left, lower right
    0b1011111,  // 6: all but the upper right
    0b1100001,  // 7: top and both right bars
    0b1111111,  // 8: all seven
    0b1101111,  // 9: all but the lower left
};
}  // namespace

void show_digit(DigitSegments &digit, int32_t value) {
    for (Segment *bar : digit.bars) bar->lit = 0;
    // Negative values turn huge as unsigned, so they blank the digit too.
    if (static_cast<uint32_t>(value) > 9) return;
    for (int place = 0; place < digit_bar_count; ++place)
        if (digit_patterns[value] & (1u << place)) digit.bars[place]->lit = 1;
}

void show_score() {
    int32_t divisor = 10000;
    for (int digit = 0; digit < score_digit_count; ++digit, divisor /= 10)
        show_digit(score_digits[digit], score / divisor % 10);
}
