// Built by scripts/web-test with emscripten, as the page's program is built
// (its rand and srand from src/platform/web_rand.cpp), and run under node:
// the browser's rand must draw the GNU C library's figures, written down
// here as in tests/glibc_rand_test.cpp, for every seed.
#include <cstdio>
#include <cstdlib>

namespace {
struct SeedCase {
    unsigned seed;
    int first[5];  // the first five numbers, as the GNU C library draws them
};
const SeedCase seed_cases[] = {
    {0u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},
    {1u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},
    {2u, {1505335290, 1738766719, 190686788, 260874575, 747983061}},
    {42u, {71876166, 708592740, 1483128881, 907283241, 442951012}},
    {1766703600u, {1205548880, 1164063262, 1812992975, 829299483, 175138538}},
    {2147483647u, {1065668062, 2142264300, 1066566375, 1064012770, 2141034222}},
    {2147483648u, {1336741213, 1210407648, 1447044896, 337392383, 82502902}},
    {4294967295u, {254925627, 1205188300, 366127624, 1401405153, 76053476}},
};
}  // namespace

int main() {
    int differing = 0;
    for (const SeedCase &seed_case : seed_cases) {
        std::srand(seed_case.seed);
        for (int i = 0; i < 5; ++i) {
            const int drawn = std::rand();
            if (drawn == seed_case.first[i]) continue;
            std::printf("seed %u, number %d: %d, where the GNU C library draws %d\n", seed_case.seed, i + 1,
                        drawn, seed_case.first[i]);
            ++differing;
        }
    }
    std::printf("%s\n", differing == 0 ? "the GNU C library's sequence for every seed" : "another sequence");
    return differing == 0 ? 0 : 1;
}
