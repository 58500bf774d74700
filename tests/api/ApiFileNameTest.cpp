// ApiFileName from the plug-in: parsing, order and editing (checked inside the plug-in), the file-system
// queries on real folders and their refusal of relative names, and the getters' texts per thread.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ServiceCalls.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace Veltra::apitest {
namespace {

using Lines = std::vector<std::string>;
using PathQuery = bool(const char*);

struct FileNameQueries {
    PathQuery* exists = pluginEntry<PathQuery>("veltraTestFileNameExists");
    PathQuery* existsAsFile = pluginEntry<PathQuery>("veltraTestFileNameExistsAsFile");
    PathQuery* existsAsDirectory = pluginEntry<PathQuery>("veltraTestFileNameExistsAsDirectory");
    PathQuery* hasWriteAccess = pluginEntry<PathQuery>("veltraTestFileNameHasWriteAccess");
    PathQuery* createDirectory = pluginEntry<PathQuery>("veltraTestFileNameCreateDirectory");
};

TEST(ApiFileNameTest, ParsingOrderAndEditingInsideThePluginLogNothing) {
    testsupport::LogCapture log;
    for (const char* checks : {"veltraTestFileNameParsing", "veltraTestFileNameOrder", "veltraTestFileNameEditing"})
        EXPECT_TRUE(testsupport::testPlugin().runChecks(checks));
    pluginEntry<void(void*)>("veltraTestDestroyFileName")(nullptr);  // a null handle is accepted
    EXPECT_EQ(log.lines(), Lines{});
}

TEST(ApiFileNameTest, QueriesOnFilesAndFolders) {
    const FileNameQueries q;
    testsupport::TempDir dir;
    testsupport::writeFileBytes(dir / "file.txt", "x");
    const std::string file = (dir / "file.txt").string();
    const std::string missing = (dir / "missing").string();
    EXPECT_TRUE(q.exists(file.c_str()) && q.existsAsFile(file.c_str()));
    EXPECT_FALSE(q.existsAsDirectory(file.c_str()));
    EXPECT_TRUE(q.exists(dir.str().c_str()) && q.existsAsDirectory(dir.str().c_str()));
    EXPECT_FALSE(q.existsAsFile(dir.str().c_str()));
    EXPECT_FALSE(q.exists(missing.c_str()) || q.existsAsFile(missing.c_str()) || q.existsAsDirectory(missing.c_str()));
    EXPECT_TRUE(q.hasWriteAccess(dir.str().c_str()));

    const std::string nested = (dir / "a" / "b" / "c").string();
    EXPECT_TRUE(q.createDirectory(nested.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(q.createDirectory(nested.c_str()));  // an existing folder is no failure
    EXPECT_FALSE(q.createDirectory(file.c_str()));   // a file stands in the way
}

// The write-access query as an unprivileged user sees it: the toolkit grants the superuser write access
// everywhere, so under the superuser the query runs in a child process that has given up its rights.
bool writeAccessOfAnUnprivilegedUser(PathQuery* query, const std::string& path) {
    if (::geteuid() != 0) return query(path.c_str());
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(!dropped ? 2 : query(path.c_str()) ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2) {
        ADD_FAILURE() << "the unprivileged query did not run";
        return false;
    }
    return WEXITSTATUS(status) == 1;
}

TEST(ApiFileNameTest, WriteAccessFollowsTheFoldersPermissions) {
    const FileNameQueries q;
    testsupport::TempDir dir;
    ::chmod(dir.str().c_str(), 0755);
    const std::string readOnly = (dir / "read-only").string();
    const std::string writable = (dir / "writable").string();
    std::filesystem::create_directory(readOnly);
    std::filesystem::create_directory(writable);
    ::chmod(readOnly.c_str(), 0555);
    ::chmod(writable.c_str(), 0777);
    EXPECT_FALSE(writeAccessOfAnUnprivilegedUser(q.hasWriteAccess, readOnly));
    EXPECT_TRUE(writeAccessOfAnUnprivilegedUser(q.hasWriteAccess, writable));
    ::chmod(readOnly.c_str(), 0755);
}

TEST(ApiFileNameTest, QueriesRefuseRelativeNamesWithTheirLine) {
    const FileNameQueries q;
    struct Case {
        PathQuery* query;
        const char* operation;
    };
    const Case cases[] = {
        {q.exists, "exists"},
        {q.existsAsFile, "existsAsFile"},
        {q.existsAsDirectory, "existsAsDirectory"},
        {q.hasWriteAccess, "hasWriteAccess"},
        {q.createDirectory, "createDirectory"},
    };
    testsupport::TempDir dir;
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    testsupport::writeFileBytes(dir / "here", "x");  // a relative name that would resolve to a file
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_FALSE(c.query("here")) << c.operation;
        EXPECT_EQ(log.lines(), Lines{"FileName::" + std::string(c.operation) +
                                     "() can be called only on absolute file names"});
    }
    std::filesystem::current_path(saved);
}

TEST(ApiFileNameTest, TwoThreadsReadTheirOwnTexts) {
    using Rounds = int(const char*, int);
    Rounds* rounds = pluginEntry<Rounds>("veltraTestFullStringRounds");
    // Different lengths, so that a shared text would be reallocated under the other thread.
    const std::string shortPath = "/a";
    const std::string longPath = "/" + std::string(300, 'b') + "/c.txt";
    int wrong[2] = {-1, -1};
    std::thread first([&] { wrong[0] = rounds(shortPath.c_str(), 3000); });
    std::thread second([&] { wrong[1] = rounds(longPath.c_str(), 3000); });
    first.join();
    second.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

}  // namespace
}  // namespace Veltra::apitest
