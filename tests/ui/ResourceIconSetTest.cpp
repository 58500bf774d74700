// The icon set from resource records: icons, badges over copies of their bases, the fallback for records that
// are no image and for ids outside the set, the build's own records, the start-up's set, and a contact sheet of
// every icon and the splash image for a person to look at.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/IconSetMaker.h"
#include "app/ResourceRecordTable.h"
#include "app/VeltraApp.h"
#include "files/ResourceData.h"
#include "foundation/FileName.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodetypes/services/ResourceRecords.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "widgets/IconRecordTable.h"
#include "widgets/ResourceIconSet.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;

// The solid colour of a test record.
juce::Colour recordColour(int record) {
    return juce::Colour(static_cast<juce::uint8>(record), static_cast<juce::uint8>(255 - record),
                        static_cast<juce::uint8>((record * 7) % 256));
}

bool isBadgeRecord(int record) { return record == 30 || record == 36 || record == 59; }

std::string recordBytes(const std::string& bytes) {
    std::string r(1, '\xff');
    const auto n = static_cast<uint32_t>(bytes.size());
    for (int shift = 0; shift < 32; shift += 8) r += static_cast<char>((n >> shift) & 0xFF);
    return r + bytes;
}

std::string pngOf(int record) {
    const int size = isBadgeRecord(record) ? 3 : 8;
    juce::Image image(juce::Image::RGB, size, size, false);
    image.clear(image.getBounds(), recordColour(record));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

// Loads a resource file into the application's record table, as the start-up does, and empties it afterwards.
class BoundRecords : public ::testing::Test {
protected:
    BoundRecords() : previousSource_(ResourceRecords::source()) { installResourceRecordBinding(); }
    ~BoundRecords() override {
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource_);
    }
    // Records 0 to 154 are solid images of their own colour, record 36 is text; 155 to 189 are empty.
    void loadTestRecords() {
        std::string file;
        for (int record = 0; record < kResourceRecordCount; ++record) {
            if (record == 36)
                file += recordBytes("not an image");
            else
                file += recordBytes(record < kIconImageRecordCount ? pngOf(record) : std::string());
        }
        testsupport::writeFileBytes(dir / "veltra.dat", file);
        std::string error;
        ASSERT_TRUE(loadResourceDataFile(error, FileName(dir.str()))) << error;
    }
    void loadBuildRecords() {
        const std::filesystem::path built(VELTRA_RESOURCE_FILE);
        std::string error;
        ASSERT_TRUE(loadResourceDataFile(error, FileName(built.parent_path().string()))) << error;
    }

    testsupport::TempDir dir;

private:
    ResourceRecordSource* previousSource_;
};

TEST_F(BoundRecords, IconsComeFromTheirRecordsWithBadgesOverTheirOwnCopy) {
    loadTestRecords();
    LogCapture log;
    ResourceIconSet icons;
    ASSERT_EQ(icons.imageCount(), 158);

    struct Case {
        int icon, record;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 0}, Case{26, 153}}) {
        EXPECT_EQ(icons.image(c.icon).getPixelAt(4, 4), recordColour(c.record)) << c.icon;
        EXPECT_EQ(icons.image(c.icon).getWidth(), 8) << c.icon;
    }
    // Badged: the badge's pixels over the top-left corner, the base's elsewhere.
    struct Badged {
        int icon, base, badge;
    };
    for (const Badged& c : {Badged{77, 2, 30}, Badged{101, kIconRecords[24].record, 30}, Badged{157, 25, 59}}) {
        const juce::Image& icon = icons.image(c.icon);
        EXPECT_EQ(icon.getPixelAt(0, 0), recordColour(c.badge)) << c.icon;
        EXPECT_EQ(icon.getPixelAt(2, 2), recordColour(c.badge)) << c.icon;
        EXPECT_EQ(icon.getPixelAt(3, 3), recordColour(c.base)) << c.icon;
        EXPECT_EQ(icon.getPixelAt(7, 0), recordColour(c.base)) << c.icon;
    }
    // Icon 0 shares record 2 with the badged icon 77: its pixels are untouched.
    EXPECT_EQ(icons.image(0).getPixelAt(0, 0), recordColour(2));

    // Record 36 is no image: every icon it badges is the 1 x 1 fallback, reported once each.
    for (int id = 52; id <= 72; ++id) {
        EXPECT_EQ(icons.image(id).getWidth(), 1) << id;
        EXPECT_EQ(icons.image(id).getHeight(), 1) << id;
        EXPECT_EQ(log.count("Couldn't load icon " + std::to_string(id)), 1) << id;
    }
    EXPECT_EQ(log.lines().size(), 21u);
    const juce::Image& fallback = icons.fallbackImage();
    EXPECT_EQ(fallback.getFormat(), juce::Image::RGB);
    EXPECT_EQ(fallback.getWidth(), 1);
    EXPECT_EQ(fallback.getPixelAt(0, 0), juce::Colours::black);
}

TEST_F(BoundRecords, IdsOutsideTheSetGiveTheFallback) {
    loadTestRecords();
    ResourceIconSet icons;
    IconSet* previous = AppServices::setIconSet(&icons);
    LogCapture log;
    EXPECT_EQ(iconImage(-1), &icons.fallbackImage());
    EXPECT_EQ(iconImage(158), &icons.fallbackImage());
    EXPECT_EQ(iconImage(157), &icons.image(157));
    EXPECT_EQ(log.count("Unknown icon ID -1"), 1);
    EXPECT_EQ(log.count("Unknown icon ID 158"), 1);
    EXPECT_EQ(log.lines().size(), 2u);
    AppServices::setIconSet(previous);
}

TEST_F(BoundRecords, TheBuildsRecordsGiveEveryIcon) {
    loadBuildRecords();
    LogCapture log;
    ResourceIconSet icons;
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    for (int id = 0; id < icons.imageCount(); ++id) {
        EXPECT_EQ(icons.image(id).getWidth(), 24) << id;
        EXPECT_EQ(icons.image(id).getHeight(), 24) << id;
    }
    // The badge shows in the corner of a badged icon, not in its base alone.
    EXPECT_NE(icons.image(77).getPixelAt(2, 2), icons.image(0).getPixelAt(2, 2));
    const ResourceRecordEntry& splash = resourceRecordTable[ResourceRecordIndex::kSplashImage];
    const juce::Image splashImage = juce::ImageFileFormat::loadFrom(splash.data, static_cast<size_t>(splash.size));
    EXPECT_EQ(splashImage.getWidth(), 640);
    EXPECT_EQ(splashImage.getHeight(), 400);
}

// Every icon at its own size with its id, and the splash image, on the application's background.
class ContactSheet : public juce::Component {
public:
    ContactSheet(const IconSet& icons, juce::Image splash) : icons_(icons), splash_(std::move(splash)) {}
    static constexpr int kColumns = 16, kCell = 44;
    void paint(juce::Graphics& g) override {
        g.fillAll(juce::Colour(0xff3a3a3a));
        g.setFont(10.0f);
        for (int id = 0; id < icons_.imageCount(); ++id) {
            const int x = (id % kColumns) * kCell, y = (id / kColumns) * kCell;
            g.drawImageAt(icons_.image(id), x + 10, y + 4);
            g.setColour(juce::Colours::lightgrey);
            g.drawText(juce::String(id), x, y + 30, kCell, 12, juce::Justification::centred, false);
        }
        g.drawImageAt(splash_, kColumns * kCell + 10, 10);
    }

private:
    const IconSet& icons_;
    juce::Image splash_;
};

}  // namespace

// The window tests of this file load the records themselves.
class IconSheetWindow : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        previousSource_ = ResourceRecords::source();
        installResourceRecordBinding();
    }
    void TearDown() override {
        GuiTest::TearDown();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource_);
    }
    testsupport::AppLookAndFeelScope lookAndFeel;

private:
    ResourceRecordSource* previousSource_ = nullptr;
};

TEST_F(IconSheetWindow, EveryIconAndTheSplashImageOnOneSheet) {
    const std::filesystem::path built(VELTRA_RESOURCE_FILE);
    std::string error;
    ASSERT_TRUE(loadResourceDataFile(error, FileName(built.parent_path().string()))) << error;
    ResourceIconSet icons;
    const ResourceRecordEntry& splash = resourceRecordTable[ResourceRecordIndex::kSplashImage];
    ContactSheet sheet(icons, juce::ImageFileFormat::loadFrom(splash.data, static_cast<size_t>(splash.size)));
    const int rows = (icons.imageCount() + ContactSheet::kColumns - 1) / ContactSheet::kColumns;
    show(sheet, ContactSheet::kColumns * ContactSheet::kCell + 660, std::max(rows * ContactSheet::kCell, 420));
    // Icon 26, the plug-in commands' image, shows at its place: not the background.
    EXPECT_NE(pixel(sheet, (26 % 16) * 44 + 22, (26 / 16) * 44 + 16), juce::Colour(0xff3a3a3a));
    EXPECT_TRUE(screenshot().existsAsFile());
}

using startuptest::StartupTest;

TEST_F(StartupTest, TheStartUpMakesTheIconSetFromTheRecordsAndDeletesIt) {
    EXPECT_EQ(iconSetMaker(), &makeResourceIconSet) << "installed by the widgets library";
    ASSERT_TRUE(start({}));
    ASSERT_NE(veltraApp.iconSet, nullptr);
    EXPECT_EQ(AppServices::iconSet(), veltraApp.iconSet);
    EXPECT_EQ(veltraApp.iconSet->imageCount(), 158);
    EXPECT_EQ(veltraApp.iconSet->image(26).getWidth(), 24);
    veltraApp.shutdown();
    EXPECT_EQ(veltraApp.iconSet, nullptr);
    EXPECT_EQ(AppServices::iconSet(), nullptr);
}
