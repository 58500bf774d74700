// The walk over a modules folder: ownership and write checks of every folder and file, no symbolic links,
// the libraries in byte order of their paths so that the load order is the same on every run.
#include "app/ModuleLibraryFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <juce_core/juce_core.h>

#include "foundation/Log.h"

namespace Veltra {
namespace {

// Why native code must not come from an entry with these attributes; null when it may.
const char* refusalReason(const struct stat& info) {
    // The attributes have to come from lstat: stat would follow the link, and this test could
    // never hold.
    if (S_ISLNK(info.st_mode)) return "symbolic links are not followed";
    // The comparison is with the effective user alone, so for an ordinary user a library owned by
    // root is refused too.
    if (info.st_uid != ::geteuid()) return "it is not owned by the user";
    // Mode 0755 passes, while 0775 is refused for its group write bit.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "it is writable by group or others";
    return nullptr;
}

bool endsWithSuffix(const std::string& name) {
    const std::string suffix = kModuleLibrarySuffix;
    // The comparison is strict, so a name that consists of the suffix alone is not a library.
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Goes depth first and appends to libraries. The folder itself must already have been checked by
// the caller; only its entries are checked here.
void walkFolder(const std::string& folder, std::vector<std::string>& libraries) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        logError("refused module folder '%s': it cannot be read", folder.c_str());
        return;
    }
    // The names are gathered and the directory closed before any descent, so one directory is open
    // at a time however deep the tree is.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(directory);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        // An entry that vanished since it was listed is passed over in silence.
        if (::lstat(path.c_str(), &info) != 0) continue;
        // A link is skipped in every case. The tests below only decide whether to log it: one
        // named like a library or leading to a folder is reported, one to some other file is not.
        if (S_ISLNK(info.st_mode)) {
            struct stat target {};
            if (endsWithSuffix(name))
                logError("refused module '%s': %s", path.c_str(), refusalReason(info));
            else if (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
                logError("refused module folder '%s': %s", path.c_str(), refusalReason(info));
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // A refused folder is not entered, so nothing below it is looked at or reported.
            if (const char* reason = refusalReason(info)) {
                logError("refused module folder '%s': %s", path.c_str(), reason);
                continue;
            }
            walkFolder(path, libraries);
            continue;
        }
        // Tested before the attributes, so that a text file with loose permissions causes no error
        // message.
        if (!endsWithSuffix(name)) continue;
        if (const char* reason = refusalReason(info)) {
            logError("refused module '%s': %s", path.c_str(), reason);
            continue;
        }
        // A pipe or device can carry the suffix as well.
        if (!S_ISREG(info.st_mode)) {
            logError("refused module '%s': it is not a regular file", path.c_str());
            continue;
        }
        libraries.push_back(path);
    }
}

}  // namespace

std::vector<FileName> findModuleLibraries(const FileName& folder) {
    std::vector<FileName> result;
    if (folder.toJuceFile() == juce::File()) return result;
    // Trailing slashes are cut because lstat follows a link whose path ends in a slash, which
    // would hide the link from the check below. A lone "/" is kept.
    std::string root = folder.getFullString();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    struct stat info {};
    // A missing folder just means no modules and is not logged.
    if (::lstat(root.c_str(), &info) != 0) return result;
    // A link is let through here so that refusalReason can name the real cause.
    if (!S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode)) {
        logError("refused module folder '%s': it is not a folder", root.c_str());
        return result;
    }
    if (const char* reason = refusalReason(info)) {
        logError("refused module folder '%s': %s", root.c_str(), reason);
        return result;
    }
    std::vector<std::string> libraries;
    walkFolder(root, libraries);
    // readdir promises no order. Whole paths are compared byte by byte, so "B" (0x42) sorts before
    // "a" (0x61).
    std::sort(libraries.begin(), libraries.end());
    result.reserve(libraries.size());
    for (const std::string& path : libraries) result.emplace_back(path);
    return result;
}

}  // namespace Veltra
