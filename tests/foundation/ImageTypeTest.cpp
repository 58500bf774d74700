// The image type descriptors and the choice of an image type.
#include "foundation/ImageType.h"

#include <gtest/gtest.h>

#include "testsupport/LogCapture.h"

namespace {

using namespace Veltra;

TEST(ImageType, ChoiceFollowsRangeChannelsAndAlpha) {
    struct Case {
        bool hdr, mono, alpha;
        ImageType expected;
    };
    const Case cases[] = {
        {false, false, false, LDR_RGBA},  // colour types always carry alpha
        {false, false, true, LDR_RGBA},       {true, false, false, HDR_RGBA},
        {false, true, false, LDR_MONO},       {false, true, true, LDR_MONO_ALPHA},
        {true, true, false, HDR_MONO},        {true, true, true, HDR_MONO_ALPHA},
    };
    for (const Case& c : cases) {
        const ImageType type = imageTypeFor(c.hdr, c.mono, c.alpha);
        EXPECT_EQ(type, c.expected) << c.hdr << c.mono << c.alpha;
        // The chosen type's descriptor agrees with what was asked for.
        EXPECT_EQ(imageTypeInfo(type).isHdr, c.hdr ? 1 : 0);
        EXPECT_EQ(imageTypeInfo(type).isColor, c.mono ? 0 : 1);
    }
}

TEST(ImageType, InvalidTypeLogsAndGivesTheLdrRgbaRow) {
    testsupport::LogCapture log;
    const ImageTypeInfo& info = imageTypeInfo(static_cast<ImageType>(6));
    EXPECT_EQ(log.count("Invalid image type: 6"), 1);
    EXPECT_EQ(&info, &imageTypeInfo(LDR_RGBA));
    imageTypeInfo(static_cast<ImageType>(-1));
    EXPECT_EQ(log.count("Invalid image type: -1"), 1);
}

}  // namespace
