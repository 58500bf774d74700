// The test programs' data folder: run by hand without VELTRA_TEST_DATA, or with a file missing, a test that
// reads its data fails saying so rather than comparing against nothing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testsupport/TestData.h"

namespace {

// Sets or clears VELTRA_TEST_DATA for its lifetime.
class ScopedTestDataVariable {
public:
    explicit ScopedTestDataVariable(const char* value) {
        if (const char* old = std::getenv("VELTRA_TEST_DATA")) previous_ = old;
        if (value != nullptr) ::setenv("VELTRA_TEST_DATA", value, 1);
        else ::unsetenv("VELTRA_TEST_DATA");
    }
    ~ScopedTestDataVariable() {
        if (previous_) ::setenv("VELTRA_TEST_DATA", previous_->c_str(), 1);
        else ::unsetenv("VELTRA_TEST_DATA");
    }

private:
    std::optional<std::string> previous_;
};

}  // namespace

TEST(TestDataPath, WithoutTheVariableTheTestFailsNamingIt) {
    ScopedTestDataVariable unset(nullptr);
    EXPECT_NONFATAL_FAILURE(testsupport::testDataPath("spline20.txt"), "VELTRA_TEST_DATA is not set");
}

TEST(TestDataPath, AMissingFileFailsTheTestNamingIt) {
    EXPECT_NONFATAL_FAILURE(testsupport::testDataPath("no_such_file.txt"), "no_such_file.txt\" is missing");
}

TEST(TestDataPath, AFileThereGivesItsPath) {
    const char* folder = std::getenv("VELTRA_TEST_DATA");
    ASSERT_NE(folder, nullptr) << "run through ctest";
    EXPECT_EQ(testsupport::testDataPath("spline20.txt"), std::filesystem::path(folder) / "spline20.txt");
}
