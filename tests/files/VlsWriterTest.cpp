// Scene documents written and read back: the golden text of a scene with an owned value node, a dynamic pin,
// a forward connection, a shared array, a shared animator and an apostrophe in a name; its round trip byte
// for byte; other XML tools reading it; the empty list; the file form that replaces only whole files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SceneFileFixtures.h"
#include "files/PrefsVisitor.h"
#include "nodes/Attribute.h"
#include "testsupport/TestData.h"

using namespace Veltra;
using namespace Veltra::scenefixtures;

namespace {

// Builds scenes in memory, writes them as XML and compares the text with a golden file, with the
// text written again after a read, and with what other XML parsers make of it. Three tests share
// one golden scene; the others build small scenes of their own under the fixture's root graph.
// Text goes out through the fixture's write or directly through a VlsWriter on a string stream,
// and comes back through read into a second root graph. The tests that use the temporary folder
// remove their files at the end.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string goldenPath(const char* name) {
    return testsupport::testDataPath(std::string("files/") + name).string();
}

// The shell's "command -v" exits with 0 only when it finds the program, and its output is
// discarded. The name goes into the command line unquoted, so it must be a plain program name.
bool haveProgram(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// One line per element in document order: depth, name, attributes as given, trimmed text.
void describeElements(const tinyxml2::XMLElement* element, int depth, std::string& out) {
    // Walks the siblings in a loop and the children by recursion, so a parent's line comes before
    // those of its children. A null first child ends the recursion, and a null element adds
    // nothing.
    for (; element != nullptr; element = element->NextSiblingElement()) {
        out += std::to_string(depth) + " " + element->Name();
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
            out += std::string(" ") + a->Name() + "=" + a->Value();
        // GetText gives null for an element that does not start with text, which is listed as an
        // empty pair of bars, as the Python script does for an element with children.
        out += std::string(" |") + (element->GetText() != nullptr ? element->GetText() : "") + "|\n";
        describeElements(element->FirstChildElement(), depth + 1, out);
    }
}

class VlsWriterTest : public SceneFileTest {
protected:
    // The scene of the golden text.
    void buildGoldenScene() {
        Node* holder = add(NT_MAT_MIX, "Holder 'A'", true, nullptr, {123.456789f, -2});
        Node* twin = add(NT_MAT_MIX, "Twin", false, nullptr, {10, 20});
        // Source is created after both nodes that read it, so their connections name a node that
        // the document has not yet reached.
        Node* source = add(NT_FLOAT, "Source", false, nullptr, {0.5f, 1e-5f});
        source->attributes().attribute(A_VALUE).setFloat(0.1f);
        holder->addDynamicPin(kHolderPins[1], "Extra", false, false);
        holder->pin(P_DIFFUSE)->connectTo(source, 0);
        twin->pin(P_AMOUNT)->connectTo(source, 0);
        holder->setCollapseState(2);

        // One array object goes to both nodes. The sharing is by pointer, so a second array with
        // equal values would not do for the test that compares the objects after reading.
        auto points = makeRef<ConstRefArray<Vec3<float>>>(
            std::initializer_list<Vec3<float>>{{1, 2, 3}, {0.25f, -1, 1234567}});
        holder->attributes().attribute(A_POSITIONS).setFloat3Array(points);
        twin->attributes().attribute(A_POSITIONS).setFloat3Array(points);

        auto animator = makeRef<RegularAnimator>(std::vector<float>{0, 1}, 2.0f, kEndTimeAuto);
        animator->setData(makeRef<ConstRefArray<float>>(std::initializer_list<float>{1.5f, 2}), ANIMATION_LOOP);
        holder->setAnimator(A_SCALE, animator, 0);
        twin->setAnimator(A_SCALE, animator, 0);
    }
};

TEST_F(VlsWriterTest, GoldenSceneIsWrittenByteForByteAndReadsBackToTheSameText) {
    buildGoldenScene();
    const std::string text = write(root);
    const std::string golden = readFile(goldenPath("golden_scene.vls"));
    // The actual text is saved in the working directory before the assertion, because a failing
    // ASSERT_EQ leaves the test at once.
    if (golden != text) {
        std::ofstream("golden_scene.actual.vls", std::ios::binary) << text;
    }
    ASSERT_EQ(golden, text);

    // The graph starts out as "Copy", so finding the name "Scene" after the read proves that the
    // name comes from the document.
    RootNodeGraph copy(standardGraphInfo(), "Copy", kCurrentSceneVersion);
    const ReadResult result = read(text, copy);
    EXPECT_EQ(result.status, VlsReader::kSuccess) << result.error;
    EXPECT_EQ(result.version, kCurrentSceneVersion);
    EXPECT_EQ(copy.name(), "Scene");
    // A second write must give the same bytes, so numbers shortened by the first write have to be
    // stable: 123.457 must come out as 123.457 again.
    EXPECT_EQ(write(copy), text);
}

TEST_F(VlsWriterTest, ReadingSharesArraysAndAnimatorsAndRestoresPins) {
    buildGoldenScene();
    RootNodeGraph copy(standardGraphInfo(), "Copy", kCurrentSceneVersion);
    ASSERT_EQ(read(write(root), copy).status, VlsReader::kSuccess);

    std::vector<NodeItem*> holders, twins;
    copy.findItemsByName("Holder 'A'", holders, false);
    copy.findItemsByName("Twin", twins, false);
    // Both sizes are asserted before the first elements are used, since indexing an empty vector
    // is undefined.
    ASSERT_EQ(holders.size(), 1u);
    ASSERT_EQ(twins.size(), 1u);
    Node& holder = holders[0]->asNode();
    Node& twin = twins[0]->asNode();
    const Attribute& points = holder.attributes().attribute(A_POSITIONS);
    // Null is ruled out first, as two missing arrays would also compare equal below. The same goes
    // for the animators.
    ASSERT_NE(points.arrayObject(), nullptr);
    EXPECT_EQ(points.arrayObject(), twin.attributes().attribute(A_POSITIONS).arrayObject());
    ASSERT_NE(holder.attributes().attribute(A_SCALE).animator(), nullptr);
    EXPECT_EQ(holder.attributes().attribute(A_SCALE).animator(), twin.attributes().attribute(A_SCALE).animator());
    EXPECT_EQ(holder.collapseState(), 2);
    // The scene was built with 123.456789, and the text keeps 123.457. The comparison is tight
    // enough to tell the two apart, so this pins the rounding as well.
    EXPECT_FLOAT_EQ(holder.position().x, 123.457f);

    // The amount pin has a float node of its own, while the diffuse pin only refers to Source,
    // which Twin's amount pin reads too. After reading, both must still lead to one node.
    ASSERT_NE(holder.pin(P_AMOUNT)->ownedItem(), nullptr);
    EXPECT_EQ(holder.pin(P_AMOUNT)->ownedItem()->asNode().type(), NT_FLOAT);
    ASSERT_NE(holder.pin(P_DIFFUSE)->source(), nullptr);
    EXPECT_EQ(holder.pin(P_DIFFUSE)->source()->name(), "Source");
    EXPECT_EQ(twin.pin(P_AMOUNT)->source(), holder.pin(P_DIFFUSE)->source());
    ASSERT_EQ(holder.dynPinCount(), 1u);
    // Dynamic pins follow the static ones, so the index of the first dynamic pin equals the number
    // of static pins.
    EXPECT_STREQ(holder.pinIx(holder.staticPinCount())->name(), "Extra");
}

TEST_F(VlsWriterTest, OtherXmlReadersAcceptTheTextAndSeeTheSameElements) {
    buildGoldenScene();
    const std::string text = write(root);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "veltra_writer_tools_test.vls";
    // The stream is a temporary and is closed at the end of this statement, so the whole text is
    // on disk before another program opens the file.
    std::ofstream(path, std::ios::binary) << text;

    // Records that at least one tool ran. Without it a machine that has neither would report a
    // pass although nothing was compared.
    bool checked = false;
    if (haveProgram("xmllint")) {
        EXPECT_EQ(std::system(("xmllint --noout " + path.string()).c_str()), 0);
        checked = true;
    }
    if (haveProgram("python3")) {
        const std::filesystem::path listing = path.string() + ".txt";
        // The script must print the same format as describeElements: depth, tag, attributes in
        // document order, then the text between bars, with a line end after the last line too. A
        // change to one needs the same change to the other.
        const std::string script =
            "import sys, xml.etree.ElementTree as E\n"
            "out = []\n"
            "def walk(e, d):\n"
            "    out.append('%d %s%s |%s|' % (d, e.tag, ''.join(' %s=%s' % kv for kv in e.attrib.items()),"
            " e.text if e.text and len(e) == 0 else ''))\n"
            "    for c in e: walk(c, d + 1)\n"
            "walk(E.parse(sys.argv[1]).getroot(), 0)\n"
            "open(sys.argv[2], 'w').write('\\n'.join(out) + '\\n')\n";
        const std::filesystem::path scriptPath = path.string() + ".py";
        std::ofstream(scriptPath) << script;
        ASSERT_EQ(std::system(("python3 " + scriptPath.string() + " " + path.string() + " " + listing.string()).c_str()), 0);

        // Entity processing is on, as in Python's parser, so the apostrophes in the holder's name
        // compare equal however the text escapes them.
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_EQ(document.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
        std::string ours;
        describeElements(document.RootElement(), 0, ours);
        EXPECT_EQ(readFile(listing.string()), ours);
        std::filesystem::remove(listing);
        std::filesystem::remove(scriptPath);
        checked = true;
    }
    std::filesystem::remove(path);
    if (!checked) GTEST_SKIP() << "neither xmllint nor python3 is installed";
}

TEST_F(VlsWriterTest, PinOwningAGraphConnectsForwardToItsOutputLinker) {
    Node* holder = add(NT_MAT_MIX, "Holder");
    NodeGraph* inner = holder->pin(P_DIFFUSE)->createGraph(GT_STANDARD, 0, "Inner", false, {0, 0});
    ASSERT_NE(inner, nullptr);
    Node* linker = inner->createNode(NT_OUT_FLOAT, 0, "Out", false, false, {0, 0});
    holder->pin(P_DIFFUSE)->connectTo(linker, 0);
    // Connecting the pin to a linker inside its own graph must leave the graph owned by the pin.
    ASSERT_EQ(holder->pin(P_DIFFUSE)->ownedItem(), inner);

    const std::string text = write(root);
    // The linker has the lower id, 4, although the graph around it, 5, opens first: the connect
    // attribute that names the linker stands before the graph in the text.
    EXPECT_NE(text.find("   <pin name='diffuse' connect='4'>\n    <graph id='5' type='1' name='Inner'>\n"
                        "     <node id='4' type='30002' name='Out' position='0 0'>\n"),
              std::string::npos)
        << text;

    RootNodeGraph copy(standardGraphInfo(), "Copy", kCurrentSceneVersion);
    ASSERT_EQ(read(text, copy).status, VlsReader::kSuccess);
    Node* readHolder = copy.findFirstNode(NT_MAT_MIX);
    ASSERT_NE(readHolder, nullptr);
    NodePin* pin = readHolder->pin(P_DIFFUSE);
    ASSERT_NE(pin->ownedItem(), nullptr);
    ASSERT_TRUE(pin->ownedItem()->isGraph());
    ASSERT_NE(pin->source(), nullptr);
    // The source must lie inside the very graph that the pin owns, not merely be some linker of
    // the same type.
    EXPECT_EQ(pin->source()->owner(), pin->ownedItem()->asGraph().asOwner());
    EXPECT_EQ(write(copy), text);
}

TEST_F(VlsWriterTest, PreferenceElementsSetTheAttributesTheyName) {
    Node* preferences = add(NT_MAT_MIX, "Preferences");
    tinyxml2::XMLDocument document;
    // Three cases in one document: a number for a known name, a name that no attribute has, which
    // is passed over, and a known name one level down in a group, which is still found.
    ASSERT_EQ(document.Parse("<prefs><scale>2.5</scale><unknown>7</unknown><group><package>/a/b.tarq</package>"
                             "</group></prefs>"),
              tinyxml2::XML_SUCCESS);
    PrefsVisitor visitor(preferences);
    document.RootElement()->Accept(&visitor);
    EXPECT_FLOAT_EQ(preferences->attributes().attribute(A_SCALE).getFloat(), 2.5f);
    EXPECT_STREQ(preferences->attributes().attribute(A_PACKAGE).getString(), "/a/b.tarq");
}

TEST_F(VlsWriterTest, AnEmptyListWritesNothing) {
    std::ostringstream out;
    // The constructor does the writing, so the stream can be checked straight after it. For an
    // empty list not even an XML header appears.
    VlsWriter writer(std::vector<RootNodeGraph*>{}, out, FileName(), false, nullptr, nullptr);
    EXPECT_EQ(out.str(), "");
}

TEST_F(VlsWriterTest, ProjectDocumentHoldsBothGraphsWithIdsFromOneCounter) {
    RootNodeGraph settings(standardGraphInfo(), "Settings", kCurrentSceneVersion);
    add(NT_FLOAT, "A");
    std::ostringstream out;
    VlsWriter writer(std::vector<RootNodeGraph*>{&settings, &root}, out, FileName(), false, nullptr, nullptr);
    const std::string text = out.str();
    // Settings gets id 1, the scene 2 and its node 3. The count goes on from one graph to the
    // next, so an id stays unique in the whole document.
    EXPECT_NE(text.find(" <graph id='1' type='1' name='Settings'>\n </graph>\n <graph id='2' type='1' name='Scene'>\n"
                        "  <node id='3' type='6' name='A' position='0 0'>\n"),
              std::string::npos)
        << text;
}

TEST_F(VlsWriterTest, SceneFileReplacesTheTargetOnlyWhenWritten) {
    add(NT_FLOAT, "A");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veltra_scene_file_test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "scene.vls").string();
    ASSERT_TRUE(writeSceneFile({&root}, path, true));
    // The file must hold the same text as writing to a stream with the file's own folder and the
    // same flag.
    EXPECT_EQ(readFile(path), write(root, FileName(folder.string()), true));

    // A target in a folder that does not exist fails and creates nothing.
    const std::string missing = (folder / "absent" / "scene.vls").string();
    EXPECT_FALSE(writeSceneFile({&root}, missing, true));
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::filesystem::remove_all(folder);
}

}  // namespace
