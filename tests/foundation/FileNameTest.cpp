// FileName parsing, joining, relativising, ordering, suffixes and file queries; PackagedFileName.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <juce_core/juce_core.h>

#include "foundation/FileName.h"
#include "foundation/Package.h"
#include "testsupport/LogCapture.h"

namespace {

// Checks how file names are split into tokens, joined, made relative, ordered, edited and queried
// on disk, and how a name inside a package is written, resolved and looked up. Most tests walk a
// table of cases; a scoped trace names the failing row, and where log lines matter a capture is
// built per row so that one row's lines cannot count for another. The disk tests share a fixture
// that makes a temporary folder holding f.txt. The package existence test swaps the package opener
// for a fake that records its calls in namespace-scope variables, and puts the former opener back
// at the end.
const std::string kNormalisationLine =
    "Absolute path specified, but after normalization there are still some '..' left. Removing these...";

// One row of the parse table. The row's log count is compared both with the copies of the
// normalisation line and with the total of captured lines, so 0 means that parsing stays silent.
struct ParseCase {
    const char* input;
    bool absolute;
    const char* full;
    const char* tokens;
    int logLines;
};

// A ".." cancels the token before it. In "a/../../b" the first ".." cancels "a" and the second has
// nothing left to cancel, so a relative name keeps it and gives "../b". An absolute name has no
// parent above its root: "/../a" becomes "/a" and logs once, and "/../../a/../.." still logs one
// line although several ".." are surplus. A single "." is an ordinary token and stays.
TEST(FileNameParseTest, Table) {
    const ParseCase cases[] = {
        {nullptr, false, "", "", 0},
        {"", false, "", "", 0},
        {"/", true, "/", "", 0},
        {"C:\\", true, "/", "", 0},
        {"C:/", true, "/", "", 0},
        {"c:/x\\y", true, "/x/y", "x/y", 0},
        // Drive prefixes only on Windows-looking texts: these are ordinary Linux names.
        {"C:", false, "C:", "C:", 0},
        {"C:foo", false, "C:foo", "C:foo", 0},
        {"1:/x", false, "1:/x", "1:/x", 0},
        {"\\\\server", true, "/", "", 0},
        {"\\\\server\\share\\f.txt", true, "/share/f.txt", "share/f.txt", 0},
        {"\\\\\\x", true, "/x", "x", 0},  // empty server name: parsed from the first byte
        {"//", true, "/", "", 0},
        {"///x", true, "/x", "x", 0},
        {"//server/share", true, "/server/share", "server/share", 0},  // a Linux path, not a server
        {"a//b\\c/", false, "a/b/c", "a/b/c", 0},
        {"a/./b", false, "a/./b", "a/./b", 0},
        {"a/../../b", false, "../b", "../b", 0},
        {"../../a/..", false, "../..", "../..", 0},
        {"/a/b/a", true, "/a/b/a", "a/b/a", 0},
        {"/a/../b", true, "/b", "b", 0},
        {"/../a", true, "/a", "a", 1},
        {"/../../a/../..", true, "/", "", 1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.input == nullptr ? "(null)" : c.input);
        // The capture has to exist before the name is built, because the line is logged during
        // construction.
        testsupport::LogCapture capture;
        const FileName name(c.input);
        EXPECT_EQ(name.isAbsolute(), c.absolute);
        EXPECT_EQ(name.getFullString(), c.full);
        EXPECT_EQ(name.getTokenString(), c.tokens);
        EXPECT_EQ(capture.count(kNormalisationLine), c.logLines);
        EXPECT_EQ(static_cast<int>(capture.lines().size()), c.logLines);
        // Whatever the input, a token is never empty and holds neither kind of slash; joining and
        // comparing token by token rely on that.
        for (const std::string& token : name.tokens()) {
            EXPECT_FALSE(token.empty());
            EXPECT_EQ(token.find_first_of("/\\"), std::string::npos);
        }
    }
}

TEST(FileNameParseTest, SetReplacesAndClearEmpties) {
    FileName name("/a/b");
    // The old absolute flag must go along with the old tokens, or the result would be "/c" and
    // differ from a fresh "c".
    name.set("c");
    EXPECT_EQ(name, FileName("c"));
    name.clear();
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(name, FileName());
}

// An absolute right-hand name replaces the left one, and otherwise leading ".." tokens eat tokens
// from the end of the left one. For "a" with "../../b" the first ".." removes "a" and the second
// is kept, giving "../b". For "../a" with "../b" only "a" can be removed, since a ".." cannot
// cancel another "..".
TEST(FileNameConcatTest, JoinsAndFoldsParents) {
    struct Case {
        const char* base;
        const char* other;
        const char* result;
    };
    const Case cases[] = {
        {"/x/y", "../../../z", "/z"},  // surplus ".." dropped silently on an absolute name
        {"a", "../../b", "../b"},
        {"../a", "../b", "../b"},
        {"/x", "/abs/p", "/abs/p"},
        {"", "a/b", "a/b"},
        {"/x", "", "/x"},
        {"a/b", "./c", "a/b/./c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.other);
        testsupport::LogCapture capture;
        FileName name(c.base);
        name.concat(FileName(c.other));
        EXPECT_EQ(name.getFullString(), c.result);
        // The constructor taking two names must agree with concat for each row.
        EXPECT_EQ(FileName(FileName(c.base), FileName(c.other)).getFullString(), c.result);
        // Joining differs from parsing here: "/../a" logs when parsed, but a surplus ".." dropped
        // by a join does not.
        EXPECT_TRUE(capture.lines().empty());
    }
}

TEST(FileNameConcatTest, ConcatWithItself) {
    FileName name("a/b");
    // Source and destination are the same object, so appending must not read tokens from a list
    // that is growing or being reallocated under it.
    name.concat(name);
    EXPECT_EQ(name.getFullString(), "a/b/a/b");
}

// The leading tokens both names share are dropped, each token left in the base becomes a "..", and
// the rest of the name follows. "/a/b/c" against "/a/x/y" shares "a", leaves "x" and "y" for two
// "..", and gives "../../b/c". Equal names give an empty result. When one name is absolute and the
// other relative the call returns false and leaves the name as it was.
TEST(FileNameRelativeTest, Table) {
    struct Case {
        const char* name;
        const char* base;
        bool ok;
        const char* result;
    };
    const Case cases[] = {
        {"/a/b/c", "/a/x/y", true, "../../b/c"},
        {"/A/b", "/a", true, "../A/b"},  // case-sensitive
        {"/a/b", "/a", true, "b"},
        {"/a/b", "/a/b", true, ""},
        {"/a", "/a/b/c", true, "../.."},
        {"x/y", "x", true, "y"},
        {"/a/b", "a", false, "/a/b"},
        {"a/b", "/a", false, "a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " relative to " + c.base);
        FileName name(c.name);
        EXPECT_EQ(name.makeRelativeTo(FileName(c.base)), c.ok);
        EXPECT_EQ(name.getFullString(), c.result);
        if (c.ok) {
            EXPECT_FALSE(name.isAbsolute());
            // Joining the base with the relative result must lead back to the start: "/a/x/y" with
            // "../../b/c" is "/a/b/c" again.
            EXPECT_EQ(FileName(FileName(c.base), name), FileName(c.name));
        }
    }
}

// Separators are gone once a name is parsed, so their kind, doubling or a trailing one makes no
// difference. The absolute flag does count: "/a" and "a" have the same token and still differ.
TEST(FileNameCompareTest, EqualityIsTokenWiseAndCaseSensitive) {
    EXPECT_EQ(FileName("/a/b"), FileName("\\a\\\\b\\"));
    EXPECT_NE(FileName("/Data/File.TXT"), FileName("/data/file.txt"));
    EXPECT_NE(FileName("/a"), FileName("a"));
    EXPECT_NE(FileName("/a"), FileName("/a/b"));
    EXPECT_TRUE(tokenEqual("abc", "abc"));
    EXPECT_FALSE(tokenEqual("abc", "ABC"));
}

// Relative names sort before absolute ones, then names with fewer tokens come first, and only then
// are tokens compared by byte. So "z" precedes "a/b" because it has one token, and "/B" precedes
// "/a" because 'B' is 0x42 and 'a' is 0x61.
TEST(FileNameCompareTest, Ordering) {
    const std::vector<const char*> ordered = {"", "z", "a/b", "a/c", "/", "/B", "/a", "/z", "/a/b", "/a/b/c"};
    // The pairs run in both directions and include each name with itself, where the result must be
    // false. The std::set below needs such a strict order to recognise duplicates.
    for (size_t i = 0; i < ordered.size(); ++i)
        for (size_t j = 0; j < ordered.size(); ++j) {
            SCOPED_TRACE(std::string(ordered[i]) + " < " + ordered[j]);
            EXPECT_EQ(FileName(ordered[i]) < FileName(ordered[j]), i < j);
        }
    std::set<FileName> set = {FileName("/a/b"), FileName("\\a\\b"), FileName("/A/b")};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(tokenLess("a", "ab"));
    EXPECT_TRUE(tokenLess("a", "\xc3\xa9"));  // byte order is code point order
}

// The suffix runs from the last dot of the last token, dot included; a dot in a folder name, as in
// "/d.x/file", does not count.
TEST(FileNameSuffixTest, GetSetAndAppend) {
    struct Case {
        const char* name;
        const char* suffix;
    };
    for (const Case& c : {Case{"archive.tar.gz", ".gz"}, Case{".bashrc", ".bashrc"}, Case{"README", ""},
                          Case{"/d.x/file", ""}, Case{"", ""}, Case{"/", ""}, Case{"a.PNG", ".PNG"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileName(c.name).getSuffix(), c.suffix);
    }
    // Passing true gives the suffix in lower case; without it the case is kept, as the "a.PNG" row
    // shows.
    EXPECT_EQ(FileName("Image.EXR").getSuffix(true), ".exr");

    struct Edit {
        const char* name;
        const char* suffix;
        const char* result;
    };
    // The old suffix is cut before the new one is added, so "a.b.c" with ".exr" gives "a.b.exr".
    // An empty name stays empty. ".bashrc" is all suffix, and removing it would leave no file
    // name, so it stays unchanged.
    for (const Edit& e : {Edit{"a.b.c", ".exr", "a.b.exr"}, Edit{"d/image", ".exr", "d/image.exr"},
                          Edit{"a.b.c", "", "a.b"}, Edit{"", ".exr", ""}, Edit{".bashrc", "", ".bashrc"}}) {
        SCOPED_TRACE(std::string(e.name) + " with " + e.suffix);
        FileName name(e.name);
        name.setSuffix(e.suffix);
        EXPECT_EQ(name.getFullString(), e.result);
    }
    // The text goes in front of the suffix, so "a.b.c" with "_2" becomes "a.b_2.c"; a name without
    // a suffix gets it at the end, and an empty name is left empty.
    for (const Edit& e : {Edit{"shot.png", "_2", "shot_2.png"}, Edit{"/x/shot", "_2", "/x/shot_2"},
                          Edit{"a.b.c", "_2", "a.b_2.c"}, Edit{"", "_2", ""}}) {
        SCOPED_TRACE(std::string(e.name) + " append " + e.suffix);
        FileName name(e.name);
        name.appendToFileName(e.suffix);
        EXPECT_EQ(name.getFullString(), e.result);
    }
}

TEST(FileNameTextTest, PartsOfTheName) {
    const FileName name("/a/b/c.txt");
    EXPECT_EQ(name.getParentString(), "/a/b");
    EXPECT_EQ(name.getFileString(), "c.txt");
    EXPECT_EQ(name.getParent(), FileName("/a/b"));
    EXPECT_EQ(name.getFileOnly(), FileName("c.txt"));
    // The root string is empty even for an absolute name; the leading slash is carried by the
    // absolute flag.
    EXPECT_EQ(name.getRootString(), "");
    // The root is its own parent, so a loop that climbs parents must stop at the root itself and
    // not wait for an empty name.
    EXPECT_EQ(FileName("/").getParent(), FileName("/"));
    EXPECT_EQ(FileName("x").getParentString(), "");
    EXPECT_TRUE(FileName().getFileOnly().isEmpty());
}

TEST(FileNameTextTest, DumpLines) {
    testsupport::LogCapture capture;
    FileName("/a/Pic.PNG").dump();
    // Tokens are dumped with their case kept, while the suffix is shown in lower case.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"'/a/Pic.PNG' ->", "  mRoot:     ''", "  mAbsolute: true",
                                                         "  mTokens:    'a' 'Pic.PNG'", "  suffix:    '.png'"}));
}

class FileNameDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number in the folder name keeps test processes running at the same time out
        // of each other's files, since TearDown removes the whole folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("veltra-filename-" + std::to_string(juce::Random::getSystemRandom().nextInt64()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "f.txt") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // An empty argument names the folder itself: the path then ends in a separator, which parsing
    // drops.
    FileName at(const std::string& relative) const { return FileName((folder_ / relative).string()); }

    std::filesystem::path folder_;
};

TEST_F(FileNameDiskTest, QueriesOnAbsoluteNames) {
    // One capture spans the whole test, so a missing file or an already existing folder must not
    // log either.
    testsupport::LogCapture capture;
    EXPECT_TRUE(at("f.txt").exists());
    EXPECT_TRUE(at("f.txt").existsAsFile());
    EXPECT_FALSE(at("f.txt").existsAsDirectory());
    EXPECT_TRUE(at("").existsAsDirectory());
    EXPECT_FALSE(at("").existsAsFile());
    EXPECT_FALSE(at("missing").exists());
    EXPECT_TRUE(at("f.txt").hasWriteAccess());
    // Neither "n" nor "m" exists yet, so missing parents have to be created too.
    EXPECT_TRUE(at("n/m").createDirectory());
    EXPECT_TRUE(at("n/m").existsAsDirectory());
    EXPECT_TRUE(at("n/m").createDirectory());  // already there
    EXPECT_EQ(at("f.txt").toJuceFile().getFullPathName().toStdString(), (folder_ / "f.txt").string());
    EXPECT_TRUE(capture.lines().empty());
}

// A relative name has no fixed place on disk, so each query must refuse it instead of trying the
// working directory. The refusal is false, or an empty juce::File, plus exactly one line that
// names the method called.
TEST_F(FileNameDiskTest, QueriesOnRelativeNamesLogAndFail) {
    const FileName relative("f.txt");
    struct Case {
        // Wrapping each call in a function lets one loop check them all; the toJuceFile row
        // compares with an empty File so that it too yields false on refusal.
        std::function<bool()> query;
        const char* message;
    };
    const Case cases[] = {
        {[&] { return relative.exists(); }, "FileName::exists() can be called only on absolute file names"},
        {[&] { return relative.existsAsFile(); }, "FileName::existsAsFile() can be called only on absolute file names"},
        {[&] { return relative.existsAsDirectory(); },
         "FileName::existsAsDirectory() can be called only on absolute file names"},
        {[&] { return relative.hasWriteAccess(); },
         "FileName::hasWriteAccess() can be called only on absolute file names"},
        {[&] { return relative.createDirectory(); },
         "FileName::createDirectory() can be called only on absolute file names"},
        {[&] { return relative.toJuceFile() != juce::File(); },
         "FileName::toJuceFile() can be called only on absolute file names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testsupport::LogCapture capture;
        EXPECT_FALSE(c.query());
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.message});
    }
    testsupport::LogCapture capture;
    // The empty name is relative as well, yet it converts to an empty File without logging.
    EXPECT_EQ(FileName().toJuceFile(), juce::File());
    EXPECT_TRUE(capture.lines().empty());
}

// Each reserved character becomes a percent sign and two lower-case hex digits, so ':' (0x3a)
// turns into "%3a". The percent sign is escaped too; otherwise a name that already contained "%3a"
// would come back as ":".
TEST(FileNameEscapeTest, EscapesTheReservedCharacters) {
    EXPECT_EQ(escapeFileNameChars("a:b"), "a%3ab");
    EXPECT_EQ(unescapeFileNameChars("a%3ab"), "a:b");
    EXPECT_EQ(escapeFileNameChars("%\"#@,;:<>*^|?\\/"), "%25%22%23%40%2c%3b%3a%3c%3e%2a%5e%7c%3f%5c%2f");
    EXPECT_EQ(escapeFileNameChars("plain-name_1.txt"), "plain-name_1.txt");
}

TEST(FileNameEscapeTest, AllByteValuesRoundTrip) {
    std::string all;
    // The text starts with byte 0, so code that treated it as a C string would lose everything.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string escaped = escapeFileNameChars(all);
    EXPECT_EQ(escaped.find_first_of("/\\:"), std::string::npos);
    EXPECT_EQ(unescapeFileNameChars(escaped), all);
}

// An escape needs two hex digits. "%zz" has none and "%4" has just one, so both pass through
// unchanged, while either letter case decodes: "%4A" and "%4a" are both 'J'.
TEST(FileNameEscapeTest, MalformedEscapesAreKept) {
    EXPECT_EQ(unescapeFileNameChars("%zz%4"), "%zz%4");
    EXPECT_EQ(unescapeFileNameChars("%"), "%");
    EXPECT_EQ(unescapeFileNameChars("%4A%4a"), "JJ");
}

// White space is trimmed at the ends only, and reserved characters become underscores. Non-ASCII
// UTF-8 bytes and inner spaces stay. Input made of blanks gives an empty string, so callers must
// be ready for one.
TEST(FileNameEscapeTest, MakeValidFileName) {
    EXPECT_EQ(makeValidFileName(" a/b?c "), "a_b_c");
    EXPECT_EQ(makeValidFileName("\tx\\y:z*w\n"), "x_y_z_w");
    EXPECT_EQ(makeValidFileName("caf\xc3\xa9 1"), "caf\xc3\xa9 1");
    EXPECT_EQ(makeValidFileName("   "), "");
}

// The text is the package, "::" and the file inside it; the short form reduces the file to its
// last token but keeps the package in full. Text without the separator is a plain file on disk
// with an empty package.
TEST(PackagedFileNameTest, TextFormRoundTrips) {
    const PackagedFileName name(FileName("assets/t.png"), FileName("/p/s.tarq"));
    EXPECT_EQ(name.toString(), "/p/s.tarq::assets/t.png");
    EXPECT_EQ(name.toString(true), "/p/s.tarq::t.png");
    EXPECT_EQ(PackagedFileName::fromString("/p/s.tarq::assets/t.png"), name);

    const PackagedFileName disk = PackagedFileName::fromString("/d/a.png");
    EXPECT_TRUE(disk.package.isEmpty());
    EXPECT_EQ(disk.file, FileName("/d/a.png"));
    EXPECT_EQ(disk.toString(true), "/d/a.png");
    // The separator stays even when the inner file is empty, because without it the text would
    // read as a disk file.
    EXPECT_EQ(PackagedFileName(FileName(), FileName("/p/s.tarq")).toString(true), "/p/s.tarq::");
    EXPECT_EQ(std::string(packageSeparator), "::");
    EXPECT_EQ(assetsFolder, FileName("assets"));
}

// The inner name must be relative and must not climb out. "a/../../x" looks harmless at its start
// but folds to "../x", so the check has to look at the folded name. A refused text gives an
// entirely empty name and one log line.
TEST(PackagedFileNameTest, NamesLeavingThePackageAreRefused) {
    for (const char* text : {"/p/s.tarq::../x.png", "/p/s.tarq::/etc/passwd", "/p/s.tarq::a/../../x"}) {
        SCOPED_TRACE(text);
        testsupport::LogCapture capture;
        const PackagedFileName name = PackagedFileName::fromString(text);
        EXPECT_EQ(name, PackagedFileName());
        EXPECT_EQ(capture.lines(), std::vector<std::string>{std::string("Packaged file name '") + text +
                                                            "' leaves its package"});
    }
}

TEST(PackagedFileNameTest, Parent) {
    const FileName pkg("/proj/scene.tarq");
    EXPECT_EQ(PackagedFileName(FileName("assets/t.png"), pkg).getParent(), PackagedFileName(FileName("assets"), pkg));
    // Above the root of a package comes the folder that holds the package file, so the result is a
    // disk name and its package is empty.
    EXPECT_EQ(PackagedFileName(FileName(), pkg).getParent(), PackagedFileName(FileName("/proj"), FileName()));
    EXPECT_EQ(PackagedFileName(FileName("/d/a.png"), FileName()).getParent(),
              PackagedFileName(FileName("/d"), FileName()));
}

// Unlike fromString, resolving may leave the package. From "textures", "../../a.png" folds to
// "../a.png"; taken from "/proj/scene.tarq" that is "/proj/a.png", a file on disk. A single ".."
// only reaches the package root, so the package is kept.
TEST(PackagedFileNameTest, Resolve) {
    const FileName pkg("/proj/scene.tarq");
    const PackagedFileName inPackage(FileName("textures"), pkg);
    struct Case {
        PackagedFileName base;
        const char* name;
        PackagedFileName result;
    };
    const Case cases[] = {
        {inPackage, "../../a.png", {FileName("/proj/a.png"), FileName()}},
        {inPackage, "b.png", {FileName("textures/b.png"), pkg}},
        {inPackage, "../b.png", {FileName("b.png"), pkg}},
        {inPackage, "..", {FileName(), pkg}},
        {inPackage, "/abs/c.png", {FileName("/abs/c.png"), FileName()}},
        {{FileName("/d/scenes"), FileName()}, "../tex/a.png", {FileName("/d/tex/a.png"), FileName()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.base.resolve(FileName(c.name)), c.result);
    }
}

// A package double that holds a fixed list of files.
class FakePackage : public Package {
public:
    // Knowing one name lets a test tell a package that opens but lacks the file from one that does
    // not open.
    bool contains(const FileName& file) const override { return file == FileName("assets/t.png"); }
};

// These variables are the record and the controls of openFake, which is a plain function and has
// no object to keep them in.
int opens = 0;
// The starting values for mode and cache are the opposite of what the test expects, so its checks
// cannot pass unless the opener was called.
Package::Mode openedMode = Package::WRITE;
bool openedWithCache = false;
bool openFails = false;

RefPtr<Package> openFake(const PackagedFileName& name, Package::Mode mode, bool useCache) {
    // Counted before the failure test, so refused opens are counted as well.
    ++opens;
    openedMode = mode;
    openedWithCache = useCache;
    if (openFails || !name.package.existsAsFile())
        return nullptr;
    return makeRef<FakePackage>();
}

TEST_F(FileNameDiskTest, PackagedFileExistence) {
    const PackageOpener previous = setPackageOpener(&openFake);
    const FileName pkg = at("f.txt");  // any existing file stands for the package
    // The counter outlives the test, so it has to start from zero for the totals below to hold
    // when tests are repeated.
    opens = 0;
    {
        testsupport::LogCapture capture;
        EXPECT_TRUE(PackagedFileName(FileName("assets/t.png"), pkg).existsAsFile());
        EXPECT_FALSE(PackagedFileName(FileName("assets/other.png"), pkg).existsAsFile());
        // Two queries on the same package mean two calls of the opener; reuse is left to the
        // opener, which is told that it may use a cache.
        EXPECT_EQ(opens, 2);
        EXPECT_EQ(openedMode, Package::READ);
        EXPECT_TRUE(openedWithCache);
        EXPECT_FALSE(PackagedFileName(FileName("assets/t.png"), at("missing.tarq")).existsAsFile());
        EXPECT_EQ(opens, 2);  // a missing package file is not opened
        // This covers a package file that exists but cannot be opened: the answer is false,
        // without a log line.
        openFails = true;
        EXPECT_FALSE(PackagedFileName(FileName("assets/t.png"), pkg).existsAsFile());
        openFails = false;
        // With an empty package the query goes to the disk, so the fake is not involved.
        EXPECT_TRUE(PackagedFileName(pkg, FileName()).existsAsFile());
        EXPECT_TRUE(capture.lines().empty());
    }
    const std::string message = "FileName::existsAsFile() can be called only on absolute file names";
    // The absolute-name rule applies to the name that must be found on disk: the file itself in
    // the first case and the package in the second. A relative file inside a package is normal.
    for (const PackagedFileName& name : {PackagedFileName(FileName("rel.png"), FileName()),
                                         PackagedFileName(FileName("assets/t.png"), FileName("rel.tarq"))}) {
        testsupport::LogCapture capture;
        EXPECT_FALSE(name.existsAsFile());
        EXPECT_EQ(capture.lines(), std::vector<std::string>{message});
    }
    {
        testsupport::LogCapture capture;
        // Followed on disk from the package, "../f.txt" would lead to the existing f.txt. The
        // answer must still be false, with one line logged.
        EXPECT_FALSE(PackagedFileName(FileName("../f.txt"), pkg).existsAsFile());
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    // With no opener set, packages cannot be looked into, and the query must log and fail instead
    // of calling a null function.
    setPackageOpener(nullptr);
    {
        testsupport::LogCapture capture;
        EXPECT_FALSE(PackagedFileName(FileName("assets/t.png"), pkg).existsAsFile());
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    setPackageOpener(previous);
}

// Two names from scene files: the toolkit copied a negative length for the first (heap corruption) and parsed
// the second for ever. Neither reaches it now.
TEST(FileNameTest, NamesThatAreNotUtf8NeverReachTheToolkit) {
    const std::string names[] = {"/.\xaf/z", "/\xe1/\xaf/\x98", "/a/\xc0\xaf", "/a/\xed\xa0\x80.obj"};
    for (const std::string& text : names) {
        SCOPED_TRACE(escapedFileNameText(text));
        EXPECT_FALSE(isFileNameText(text));
        const FileName name(text);
        // The name is built before the capture starts: parsing accepts such text, and only the
        // calls that go to the disk are counted.
        testsupport::LogCapture capture;
        EXPECT_EQ(name.toJuceFile(), juce::File());
        EXPECT_FALSE(name.exists());
        EXPECT_FALSE(name.existsAsFile());
        EXPECT_FALSE(name.createDirectory());
        // Four calls above, toJuceFile and three queries, each report the name once. It appears in
        // escaped form so that the log line itself stays valid text.
        EXPECT_EQ(capture.count("The file name \"" + escapedFileNameText(name.getFullString()) + "\" is not valid UTF-8"),
                  4);
        // Text that is not UTF-8 comes back unchanged, slashes included, so the result is not
        // guaranteed to be free of separators.
        EXPECT_EQ(makeValidFileName(text), text);
    }
    // This escaping is for display: control characters and invalid bytes become a backslash, 'x'
    // and two upper-case hex digits, while slashes stay readable.
    EXPECT_EQ(escapedFileNameText("/.\xaf/z"), "/.\\xAF/z");
    EXPECT_EQ(escapedFileNameText("a\tb\x7f"), "a\\x09b\\x7F");
    EXPECT_TRUE(isFileNameText("/caf\xc3\xa9/\xf0\x9f\x98\x80.obj"));
    // Valid non-ASCII names must reach the toolkit intact; fromUTF8 is needed for the comparison
    // because a plain char literal is not read as UTF-8 there.
    EXPECT_EQ(FileName("/caf\xc3\xa9").toJuceFile().getFullPathName(), juce::String::fromUTF8("/caf\xc3\xa9"));
}

}  // namespace
