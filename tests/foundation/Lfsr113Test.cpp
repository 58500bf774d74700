// The LFSR113 generator: seeding minimums and agreement with an independent implementation.
#include <gtest/gtest.h>

#include "foundation/Lfsr113.h"

#ifdef VELTRA_HAVE_GSL
#include <gsl/gsl_rng.h>
#endif

using Veltra::Lfsr113;

TEST(Lfsr113, SeedZeroRaisesEveryWordToItsMinimum) {
    Lfsr113 rng;
    rng.seed(0);
    Lfsr113 again;
    again.seed(0);
    // Without the minimum fixes a zero state would stay zero forever.
    uint32_t combined = 0;
    for (int i = 0; i < 8; ++i) {
        uint32_t value = rng.next();
        EXPECT_EQ(value, again.next());
        combined |= value;
    }
    EXPECT_NE(combined, 0u);
}

TEST(Lfsr113, DifferentSeedsGiveDifferentStreams) {
    Lfsr113 a, b;
    a.seed(1);
    b.seed(2);
    EXPECT_NE(a.next(), b.next());
}

#ifdef VELTRA_HAVE_GSL
TEST(Lfsr113, MatchesGslTaus113ForNonZeroSeeds) {
    for (unsigned long seed : {1ul, 12345ul, 0xDEADBEEFul}) {
        gsl_rng* reference = gsl_rng_alloc(gsl_rng_taus113);
        gsl_rng_set(reference, seed);
        Lfsr113 rng;
        rng.seed(static_cast<uint32_t>(seed));
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(rng.next(), gsl_rng_get(reference)) << "seed " << seed << " i " << i;
        gsl_rng_free(reference);
    }
}
#endif
