// The plug-in's round of a binary table file, its own thread and a call on the message thread, through the
// real boundary.
#include <string>

#include "PluginLibrary.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/TempDir.h"

namespace {

class ThreadedTablePluginTest : public testsupport::MessageLoopTest {};

TEST_F(ThreadedTablePluginTest, AThreadReadsTheTableBackAndHandsTheSumToTheMessageThread) {
    const testsupport::PluginLibrary& library = testsupport::testPlugin();
    ASSERT_TRUE(library.isOpen()) << library.error();
    auto* start = library.function<bool(const char*)>("veltraTestStartTableRound");
    auto* delivered = library.function<bool()>("veltraTestTableRoundDelivered");
    auto* finish = library.function<long long()>("veltraTestFinishTableRound");
    ASSERT_TRUE(start != nullptr && delivered != nullptr && finish != nullptr);

    testsupport::TempDir dir;
    const std::string path = (dir / "round.bin").string();
    ASSERT_TRUE(start(path.c_str()));
    EXPECT_TRUE(runLoopUntil([&] { return delivered(); }));
    EXPECT_EQ(finish(), 142);
}

}  // namespace
