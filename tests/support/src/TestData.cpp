// The test data folder from VELTRA_TEST_DATA, reported when it or a file in it is missing.
#include "testsupport/TestData.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace testsupport {

std::filesystem::path testDataPath(const std::string& relative) {
    const char* folder = std::getenv("VELTRA_TEST_DATA");
    if (folder == nullptr || *folder == '\0') {
        ADD_FAILURE() << "VELTRA_TEST_DATA is not set: run the tests through ctest, or set it to the source tree's "
                         "tests/data folder (needed for "
                      << relative << ")";
        return relative;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / relative;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        ADD_FAILURE() << "the test data " << path << " is missing (VELTRA_TEST_DATA=" << folder << ")";
    return path;
}

}  // namespace testsupport
