// The data files of the test programs, below the folder VELTRA_TEST_DATA names (CTest sets it to the source
// tree's tests/data). A test program started by hand without it, or with a file missing there, fails with a
// message that says which, instead of reading nothing.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The path of a data file or folder (relative to the test data folder). Without VELTRA_TEST_DATA the calling
// test fails with "VELTRA_TEST_DATA is not set" and the path is relative to the working folder; a path that
// does not exist fails the test too.
std::filesystem::path testDataPath(const std::string& relative);

}  // namespace testsupport
