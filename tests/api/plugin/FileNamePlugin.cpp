// The test plug-in's checks of ApiFileName: parsing and the text getters, order, editing, and the entry
// points through which the host runs the file-system queries and the per-thread texts.
#include <cstring>
#include <string>

#include "PluginChecks.h"
#include "veltra/ApiFileName.h"

using namespace Veltra;

namespace {

// Building a std::string from a null pointer is undefined, so messages about a null path go
// through here.
std::string textOrNull(const char* text) { return text != nullptr ? text : "(null)"; }

// The name's full text; false when it differs from expected.
bool hasFullString(const ApiFileName* name, const char* expected) {
    return std::strcmp(name->getFullString(), expected) == 0;
}

// A name made from the path for one call, destroyed afterwards.
template <typename Call>
bool withName(const char* path, Call call) {
    // The name lives only for the duration of the call, so the callable may return a plain answer
    // but must not keep the reference or a text taken from it.
    ApiFileName* name = ApiFileName::create(path);
    const bool result = call(*name);
    name->destroy();
    return result;
}

}  // namespace

VELTRA_PLUGIN_CHECKS(veltraTestFileNameParsing) {
    struct Case {
        const char* path;
        bool absolute;
        bool empty;
        const char* full;
        const char* parent;
        const char* file;
        const char* lowerSuffix;
        const char* suffix;
    };
    // In the first path ".." takes away b, which leaves /a/c.TXT. Backslashes become slashes and a
    // doubled slash counts once. A leading ".." has nothing to take away and stays, so ../x/..
    // ends as "..", whose suffix is a single dot. The root has no file part, is its own parent and
    // is not empty, whereas null and "" are both empty and relative.
    const Case cases[] = {
        {"/a/b/../c.TXT", true, false, "/a/c.TXT", "/a", "c.TXT", ".txt", ".TXT"},
        {nullptr, false, true, "", "", "", "", ""},
        {"", false, true, "", "", "", "", ""},
        {"/", true, false, "/", "/", "", "", ""},
        {"a\\b//c.tar.GZ", false, false, "a/b/c.tar.GZ", "a/b", "c.tar.GZ", ".gz", ".GZ"},
        {"../x/..", false, false, "..", "", "..", ".", "."},
    };
    for (const Case& c : cases) {
        const std::string what = "path " + textOrNull(c.path) + ": ";
        ApiFileName* name = ApiFileName::create(c.path);
        PLUGIN_EXPECT(checks, name->isAbsolute() == c.absolute && name->isRelative() == !c.absolute,
                      what + "absolute flag");
        PLUGIN_EXPECT(checks, name->isEmpty() == c.empty, what + "isEmpty");
        PLUGIN_EXPECT(checks, hasFullString(name, c.full), what + "full text " + name->getFullString());
        PLUGIN_EXPECT(checks, std::strcmp(name->getParentString(), c.parent) == 0,
                      what + "parent text " + name->getParentString());
        PLUGIN_EXPECT(checks, std::strcmp(name->getFileString(), c.file) == 0,
                      what + "file text " + name->getFileString());
        // The suffix starts at the last dot, so c.tar.GZ gives .gz here and .GZ below. Only the
        // flag decides whether the case is kept.
        PLUGIN_EXPECT(checks, std::strcmp(name->getSuffix(true), c.lowerSuffix) == 0,
                      what + "lower-case suffix " + name->getSuffix(true));
        PLUGIN_EXPECT(checks, std::strcmp(name->getSuffix(false), c.suffix) == 0,
                      what + "suffix " + name->getSuffix(false));
        // The root text is empty for the absolute paths too.
        PLUGIN_EXPECT(checks, std::strcmp(name->getRootString(), "") == 0, what + "root text");

        // A parent is as absolute as its name, so /a/c.TXT gives the absolute /a. The file part is
        // relative even then.
        ApiFileName* parent = name->getParent();
        PLUGIN_EXPECT(checks, hasFullString(parent, c.parent) && parent->isAbsolute() == c.absolute,
                      what + "getParent " + parent->getFullString());
        ApiFileName* file = name->getFileOnly();
        PLUGIN_EXPECT(checks, hasFullString(file, c.file) && file->isRelative(),
                      what + "getFileOnly " + file->getFullString());
        // getParent and getFileOnly each hand out a new name that the caller must destroy, apart
        // from the name they were made from.
        parent->destroy();
        file->destroy();
        name->destroy();
    }

    ApiFileName* name = ApiFileName::create("/a/b");
    // set replaces the whole name, including the absolute flag: the object was /a/b and becomes
    // the relative c/d.
    name->set("c\\d");
    PLUGIN_EXPECT(checks, hasFullString(name, "c/d") && name->isRelative(), "set does not parse the new path");
    name->set(nullptr);
    PLUGIN_EXPECT(checks, name->isEmpty(), "set(null) does not clear the name");
    // The name is made absolute again first, so the check after clear also shows that the flag is
    // reset.
    name->set("/x");
    name->clear();
    PLUGIN_EXPECT(checks, name->isEmpty() && name->isRelative(), "clear leaves a name");
    name->destroy();
}

// Destroys the handle as it comes: the host passes null too.
VELTRA_PLUGIN_EXPORT void veltraTestDestroyFileName(ApiFileName* name) { name->destroy(); }

VELTRA_PLUGIN_CHECKS(veltraTestFileNameOrder) {
    struct Case {
        const char* left;
        const char* right;
        bool equal;
        bool leftFirst;
        bool rightFirst;
    };
    const Case cases[] = {
        {"a/b", "a/b", true, false, false},
        {"a/b", "/a/b", false, true, false},    // relative before absolute
        {"x", "a/b", false, true, false},       // fewer tokens first
        {"a/b", "a/c", false, true, false},     // then the first differing token
        {"A/b", "a/b", false, true, false},     // byte order, case-sensitive
        {"/a/b/..", "/a", true, false, false},  // compared after parsing
    };
    // The number of tokens counts before their text, so x stands before a/b although the letter x
    // sorts after a. Upper case sorts before lower case, which puts A/b before a/b.
    for (const Case& c : cases) {
        const std::string what = std::string(c.left) + " and " + c.right + ": ";
        ApiFileName* left = ApiFileName::create(c.left);
        ApiFileName* right = ApiFileName::create(c.right);
        PLUGIN_EXPECT(checks, left->equals(*right) == c.equal && right->equals(*left) == c.equal, what + "equals");
        PLUGIN_EXPECT(checks, left->notEquals(*right) == !c.equal, what + "notEquals");
        // Both directions are checked, so for equal names neither may come first. Sorting depends
        // on that.
        PLUGIN_EXPECT(checks, left->lessThan(*right) == c.leftFirst && right->lessThan(*left) == c.rightFirst,
                      what + "lessThan");
        // A name compared with itself must be equal and never less, or it could not serve as a key
        // in an ordered container.
        PLUGIN_EXPECT(checks, left->equals(*left) && !left->notEquals(*left) && !left->lessThan(*left),
                      what + "a name is not equal to itself");
        left->destroy();
        right->destroy();
    }
}

VELTRA_PLUGIN_CHECKS(veltraTestFileNameEditing) {
    ApiFileName* picture = ApiFileName::create("/img/pic.jpg");
    // withSuffix returns a new name for the caller to destroy and leaves its source alone, while
    // setSuffix further down changes the object itself.
    ApiFileName* png = picture->withSuffix(".png");
    PLUGIN_EXPECT(checks, hasFullString(png, "/img/pic.png"), std::string("withSuffix gives ") + png->getFullString());
    PLUGIN_EXPECT(checks, hasFullString(picture, "/img/pic.jpg"), "withSuffix changes its source");
    png->destroy();
    ApiFileName* bare = picture->withSuffix(nullptr);
    PLUGIN_EXPECT(checks, hasFullString(bare, "/img/pic"), "withSuffix(null) does not remove the suffix");
    bare->setSuffix(".png");
    PLUGIN_EXPECT(checks, hasFullString(bare, "/img/pic.png"), "setSuffix does not append to a bare name");
    bare->destroy();

    // The text goes in before the suffix, so pic.jpg becomes pic_1.jpg and not pic.jpg_1.
    picture->appendToFileName("_1");
    PLUGIN_EXPECT(checks, hasFullString(picture, "/img/pic_1.jpg"),
                  std::string("appendToFileName gives ") + picture->getFullString());
    picture->appendToFileName(nullptr);
    PLUGIN_EXPECT(checks, hasFullString(picture, "/img/pic_1.jpg"), "appendToFileName(null) changes the name");
    picture->destroy();

    ApiFileName* path = ApiFileName::create("/a/b/c");
    ApiFileName* relativeBase = ApiFileName::create("d");
    // An absolute name cannot be expressed from a relative base, so the call answers false and the
    // name keeps its text.
    PLUGIN_EXPECT(checks, !path->makeRelativeTo(*relativeBase) && hasFullString(path, "/a/b/c"),
                  "makeRelativeTo a relative base changes an absolute name");
    ApiFileName* base = ApiFileName::create("/a/d");
    // The two names share /a. One step up leaves d, and b/c leads down again, which gives ../b/c.
    // The object itself is changed and becomes relative.
    PLUGIN_EXPECT(checks, path->makeRelativeTo(*base) && hasFullString(path, "../b/c") && path->isRelative(),
                  std::string("makeRelativeTo /a/d gives ") + path->getFullString());
    relativeBase->destroy();
    base->destroy();
    path->destroy();

    ApiFileName* folder = ApiFileName::create("/a/b");
    ApiFileName* tail = ApiFileName::create("c/../d.txt");
    // The tail was already reduced to d.txt when it was parsed, so the c does not show up in the
    // joined name.
    ApiFileName* joined = folder->getConcat(*tail);
    PLUGIN_EXPECT(checks, hasFullString(joined, "/a/b/d.txt") && hasFullString(folder, "/a/b"),
                  std::string("getConcat gives ") + joined->getFullString());
    // concat returns the very object it was called on, so same is a second name for folder and
    // must not be destroyed as well.
    ApiFileName& same = folder->concat(*tail);
    PLUGIN_EXPECT(checks, &same == folder && hasFullString(folder, "/a/b/d.txt"), "concat does not append in place");
    ApiFileName* root = ApiFileName::create("/x");
    // Joining /x to /a/b/d.txt drops the old name entirely instead of giving /a/b/d.txt/x.
    folder->concat(*root);
    PLUGIN_EXPECT(checks, hasFullString(folder, "/x"), "an absolute name does not replace the name in concat");
    // These four are separate objects and can go in any order, since the joined name keeps its own
    // text, as the check after concat relies on.
    root->destroy();
    joined->destroy();
    tail->destroy();
    folder->destroy();
}

// The file-system queries on a name made from the path.
VELTRA_PLUGIN_EXPORT bool veltraTestFileNameExists(const char* path) {
    return withName(path, [](const ApiFileName& n) { return n.exists(); });
}
VELTRA_PLUGIN_EXPORT bool veltraTestFileNameExistsAsFile(const char* path) {
    return withName(path, [](const ApiFileName& n) { return n.existsAsFile(); });
}
VELTRA_PLUGIN_EXPORT bool veltraTestFileNameExistsAsDirectory(const char* path) {
    return withName(path, [](const ApiFileName& n) { return n.existsAsDirectory(); });
}
VELTRA_PLUGIN_EXPORT bool veltraTestFileNameHasWriteAccess(const char* path) {
    return withName(path, [](const ApiFileName& n) { return n.hasWriteAccess(); });
}
VELTRA_PLUGIN_EXPORT bool veltraTestFileNameCreateDirectory(const char* path) {
    // Unlike the four queries above, this one can change the disk, so the host has to clean up
    // after it.
    return withName(path, [](const ApiFileName& n) { return n.createDirectory(); });
}

// Reads the full text of a name of the path rounds times; answers how often it was not the path.
VELTRA_PLUGIN_EXPORT int veltraTestFullStringRounds(const char* path, int rounds) {
    // One name serves all rounds, but its text is fetched anew each time, so a text disturbed by
    // another thread is counted. The path must not be null and must already be in parsed form:
    // a//b would be counted as wrong in every round, because its full text is a/b.
    ApiFileName* name = ApiFileName::create(path);
    int wrong = 0;
    for (int i = 0; i < rounds; ++i)
        if (!hasFullString(name, path)) ++wrong;
    name->destroy();
    return wrong;
}
