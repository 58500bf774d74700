// A second start of the program hands its command line to the running one: the first token, without its
// quotes, is opened once the current project may be closed; further tokens are ignored.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/JuceVeltraApp.h"
#include "app/VeltraApp.h"
#include "nodes/Project.h"

using namespace Veltra;

namespace {

class OpeningProjectManager : public ProjectManager {
public:
    bool agrees = true;
    std::vector<std::string> titles;
    std::vector<std::string> opened;
    Project* currentProject() override { return nullptr; }
    bool confirmCloseProject(const std::string& title) override {
        titles.push_back(title);
        return agrees;
    }
    bool openFile(const FileName& file) override {
        opened.push_back(file.getFullString());
        return true;
    }
};

class SecondStartTest : public ::testing::Test {
protected:
    OpeningProjectManager projects;
    SecondStartTest() { veltraApp.projectManager = &projects; }
    ~SecondStartTest() override { veltraApp.projectManager = nullptr; }
};

struct SecondStart {
    const char* commandLine;
    std::vector<std::string> opened;
};

class SecondStartCases : public SecondStartTest, public testing::WithParamInterface<SecondStart> {};

TEST_P(SecondStartCases, OpensOnlyTheFirstToken) {
    openSecondStartFile(veltraApp, GetParam().commandLine);
    EXPECT_EQ(projects.opened, GetParam().opened);
    EXPECT_EQ(projects.titles.size(), GetParam().opened.size());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SecondStartCases,
                         testing::Values(SecondStart{"/p/a.vls /p/b.vls", {"/p/a.vls"}},
                                         SecondStart{"\"/p/x y.vls\" z", {"/p/x y.vls"}},
                                         SecondStart{"'/p/q.vls'", {"/p/q.vls"}},
                                         SecondStart{"\t\r\n/p/c.vls\n", {"/p/c.vls"}},
                                         SecondStart{"", {}}, SecondStart{" \t\n\r ", {}}));

TEST_F(SecondStartTest, AskedBeforeOpeningAndARefusalOpensNothing) {
    projects.agrees = false;
    openSecondStartFile(veltraApp, "/p/a.vls");
    EXPECT_EQ(projects.titles, (std::vector<std::string>{"Opening file"}));
    EXPECT_TRUE(projects.opened.empty());
}

TEST(SecondStartTokens, QuotedRunsStayTogether) {
    EXPECT_EQ(secondStartTokens("a  \"b c\"\td"), (std::vector<std::string>{"a", "\"b c\"", "d"}));
}

}  // namespace
