// The render seed's text form, as the environment gives it.
#include <gtest/gtest.h>

#include "render/settings/RenderSeed.h"

using namespace Veltra;

// Runs parseRenderSeed over valid and invalid texts. The whole text must be decimal digits, so
// signs, spaces, hex and the empty text fail, and 4294967295 is the last value that fits.
TEST(RenderSeedText, AnyDecimalUnsigned32BitValueAndNothingElse) {
    struct Row {
        const char* text;
        bool valid;
        uint32_t seed;
    } rows[] = {
        {"0", true, 0},          {"7", true, 7},        {"4294967295", true, 4294967295u}, {"4294967296", false, 0},
        {"-1", false, 0},        {"+7", false, 0},      {"0x10", false, 0},                {"7 ", false, 0},
        {" 7", false, 0},        {"", false, 0},        {"seven", false, 0},
    };
    for (const Row& row : rows) {
        // No row has the seed 99, so finding it afterwards shows that a rejected text leaves the
        // output untouched.
        uint32_t seed = 99;
        EXPECT_EQ(parseRenderSeed(row.text, seed), row.valid) << '"' << row.text << '"';
        EXPECT_EQ(seed, row.valid ? row.seed : 99u) << '"' << row.text << '"';
    }
}
