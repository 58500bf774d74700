// The private unpacking folders of packages opened from memory.
#include "package/ImportFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/Log.h"

namespace {

// The user's cache folder: $XDG_CACHE_HOME when absolute, else the home folder's ".cache".
std::string cacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return cache;
    const char* home = std::getenv("HOME");
    std::string homeText = home != nullptr && home[0] == '/' ? home : "";
    if (homeText.empty()) {
        // The account database is the fallback when HOME is unset or relative. The strings of
        // record point into buffer, so pw_dir has to be copied into homeText before this block
        // ends.
        struct passwd record {};
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/')
            homeText = found->pw_dir;
    }
    // An empty result means no home folder was found; makePrivateImportFolder tests for it before
    // building any path.
    return homeText.empty() ? std::string() : homeText + "/.cache";
}

// A folder of the user's own, made with mode 0700 when missing; a link or a file in its place is refused.
bool ownFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    // lstat looks at the path itself, so a symbolic link fails S_ISDIR even when it leads to a
    // folder.
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid();
}

}  // namespace

FileName makePrivateImportFolder() {
    const std::string cache = cacheFolder();
    if (cache.empty()) {
        logError("could not create a private folder for the package's files: no home folder is known");
        return FileName();
    }
    std::error_code error;
    // ownFolder makes a single level only, so the cache folder and its parents must exist first.
    // One that is already there sets no error.
    std::filesystem::create_directories(cache, error);
    const std::string imports = cache + "/veltra/imports";
    // The order matters: "veltra" must exist before "imports" can be made inside it, and the ||
    // chain stops at the first failure.
    if (error || !ownFolder(cache + "/veltra") || !ownFolder(imports)) {
        logErrorFmt("could not create a private folder for the package's files under \"%s\"", imports.c_str());
        return FileName();
    }
    // mkdtemp replaces the six X in place, so pattern must be writable and afterwards holds the
    // real name.
    std::string pattern = imports + "/package-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        logErrorFmt("could not create a private folder for the package's files under \"%s\": %s", imports.c_str(),
                    std::strerror(errno));
        return FileName();
    }
    return FileName(pattern);
}

void removePrivateImportFolder(const FileName& folder) {
    // A relative path would be resolved against the working directory and delete something there.
    if (folder.isEmpty() || !folder.isAbsolute()) return;
    std::error_code error;
    std::filesystem::remove_all(folder.getFullString(), error);
    if (error)
        logErrorFmt("could not remove the folder \"%s\": %s", folder.getFullString().c_str(),
                    error.message().c_str());
}
