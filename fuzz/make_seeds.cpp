// Writes valid seed inputs for every fuzz target with the project's own writers:
//   fuzz_make_seeds <folder>   (one sub-folder per target)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <OpenEXR/ImfRgbaFile.h>
#include <openvdb/io/Stream.h>
#include <openvdb/openvdb.h>

#include "foundation/FileName.h"
#include "files/ObjWriter.h"
#include "files/VlsWriter.h"
#include "binary/BinaryBlob.h"
#include "binary/BinaryGroup.h"
#include "binary/BinaryTableFile.h"
#include "foundation/WorkerThreadPool.h"
#include "imaging/CompositingProject.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/RenderPassesExportConfiguration.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "package/TarqPackage.h"
#include "package/base/mMemoryStream.h"
#include "package/container/BML.h"
#include "package/container/TarqWriter.h"
#include "package/rolz/mFastCodec.h"
#include "render/film/RenderFilm.h"
#include "../tests/render/FilmTestFixture.h"
#if VELTRA_SEEDS_HAVE_CPU_DRIVER
#include "cuda_driver/CpuModuleImage.h"
#endif

namespace fs = std::filesystem;

namespace {

// The seed folder from the command line. main sets it before the first generator runs, because put
// and some generators build their paths from it. The scene functions have locals of the same name
// that hide it, but put still writes below this one.
fs::path root;

// Writes one seed to root/target/name, creating the folder on demand and replacing a file of the
// same name. Binary mode keeps line ends and NUL bytes as they are. Seeds of the three image
// targets are passed on to fuzz_image_decode by a nested call, which goes no deeper because that
// target is not in the list.
void put(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path folder = root / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
    // The decoder chain reads the same images, after one byte that chooses the channel mode.
    if (target == "fuzz_exr" || target == "fuzz_freeimage" || target == "fuzz_ies") {
        // Dropping the first five characters removes "fuzz_", so "typeC" of fuzz_ies becomes
        // ies_typeC_mode0 to ies_typeC_mode3, with a leading byte of 0 to 3. The target's name in
        // the file name keeps equally named seeds of different targets apart.
        for (int mode = 0; mode < 4; ++mode)
            put("fuzz_image_decode", target.substr(5) + "_" + name + "_mode" + std::to_string(mode),
                std::string(1, char(mode)) + bytes);
    }
}

// Copies the whole stream. The seek is needed because writing leaves the position at the end, so
// call this only once the writer has finished.
std::string bytesOf(mMemoryStream& stream) {
    std::string out(size_t(stream.size()), '\0');
    stream.seek(0, M_SEEK_SET);
    stream.read(out.data(), out.size());
    return out;
}

// Returns exactly n bytes: the loop runs past n and the resize cuts the last phrase. The number
// wraps after 37 phrases, which is 915 bytes, so longer texts also hold repeats at that distance
// for a compressor to find.
std::string sampleText(size_t n) {
    std::string text;
    for (size_t i = 0; text.size() < n; ++i) text += "scene node " + std::to_string(i % 37) + " pin value; ";
    text.resize(n);
    return text;
}

void rolzSeeds() {
    // Each of the four bits switches one writer argument, so 16 rounds cover all combinations.
    // Round 5 (binary 0101) takes the 256 KiB window, 16, false and true, on 1700 bytes of text.
    for (int options = 0; options < 16; ++options) {
        const std::string plain = sampleText(size_t(200 + 300 * options));
        const int32_t window = (options & 1) ? (256 << 10) : 8230;
        auto* out = new mReallocMemoryStream();
        {
            // The inner block destroys the writer before the buffer is read, so that anything it
            // still writes on destruction is part of the seed.
            mFastCodecWriter writer(out, window, (options & 8) ? 512 : 16, (options & 2) != 0, (options & 4) != 0);
            writer.write(plain.data(), plain.size());
        }
        // Copied before the Release, after which the stream and its buffer may be gone.
        const std::string compressed(reinterpret_cast<const char*>(out->buffer()), size_t(out->size()));
        out->Release();
        // The decoder's leading byte carries the low three bits only, the round trip's all four.
        // Round 9 therefore starts with 1 here and with 9 in the round trip seed, which holds the
        // plain text instead of the compressed one.
        put("fuzz_rolz_decode", "seed" + std::to_string(options), std::string(1, char(options & 7)) + compressed);
        put("fuzz_rolz_roundtrip", "seed" + std::to_string(options), std::string(1, char(options)) + plain);
    }
}

void bmlSeeds() {
    mMemoryStream stream;
    {
        // As with the codec, the writer ends with the inner block, before bytesOf rewinds and
        // reads the stream.
        BMLWriter writer(&stream);
        writer.writeString(0, "TQ");
        writer.writeInt32(1, 1);
        writer.beginElement(14);
        writer.writeInt64(5, 123456789012ll);
        writer.writeDouble(6, 0.5);
        // The length 10 leaves out the terminating NUL.
        writer.writeBlob(7, "blob bytes", 10);
        writer.endElement();
    }
    put("fuzz_bml", "tokens", bytesOf(stream));
}

void containerSeeds() {
    const char* const properties[] = {"creator", "fuzz seeds", nullptr};
    // Two containers: one with the index last and both tables, one with no flag set. The entry
    // streams follow suit, since only the first container opens them as chunk indexed.
    for (int flags : {TARQ_INDEX_LAST | TARQ_CHUNK_TABLE | TARQ_ENTRY_TABLE, 0}) {
        auto* file = new mMemoryStream();
        mTarqWriter* writer = mTarqWriter::createShared(file, properties, flags);
        for (int e = 0; e < 3; ++e) {
            TarqSegmentInfo* entry = writer->addEntry(("entry" + std::to_string(e) + ".txt").c_str(), 0, false);
            myTarqWriterStream* s = writer->openEntryStream(entry, flags == 0 ? 0 : TARQ_CHUNK_INDEXED);
            // An entry that cannot be opened is left out; the others are still written and the
            // container is still closed.
            if (s == nullptr) continue;
            const std::string text = sampleText(size_t(1000 * (e + 1)));
            s->write(text.data(), text.size());
            s->Release();
        }
        // The container has to be closed before its bytes are taken. The file stream is released
        // last, after bytesOf has copied it.
        writer->close();
        writer->Release();
        put("fuzz_container", "flags" + std::to_string(flags), bytesOf(*file));
        file->Release();
    }
}

void packageSeeds() {
    const fs::path path = fs::temp_directory_path() / "veltra_fuzz_seed.tarq";
    {
        // The package is written to a temporary file and read back from there. If it cannot be
        // opened for writing, this seed is skipped and the run goes on.
        RefPtr<TarqPackage> package = TarqPackage::open(FileName(path.string()), Package::WRITE, false);
        if (!package) return;
        const std::string project = "<?xml version=\"1.0\"?><VeltraScene version=\"3040000\"/>";
        package->writeFile(FileName("project.vls"), project.data(), project.size());
        const std::string asset = sampleText(3000);
        package->writeFile(FileName("assets/notes.txt"), asset.data(), asset.size());
        package->close();
    }
    // Read only after the block above has closed the package and dropped the reference to it.
    std::ifstream in(path, std::ios::binary);
    put("fuzz_package", "scene", std::string(std::istreambuf_iterator<char>(in), {}));
    fs::remove(path);
}

void iesSeeds() {
    // The counts must match the lists: 3 vertical and 2 horizontal angles call for the 3 * 2 = 6
    // candela values at the end.
    put("fuzz_ies", "typeC",
        "IESNA:LM-63-2002\r\n[TEST] seed\r\nTILT=NONE\r\n1 -1 1 3 2 1 1 0.5 0.5 0.1\r\n1.0 1 100\r\n"
        "0 45 90\r\n0 90\r\n100 80 10\r\n90 70 5\r\n");
    // Here the tilt table stands in the file itself: 2 pairs, given as the angles 0 and 90 and the
    // factors 1 and 0.5. With 2 vertical angles and 1 horizontal angle, two candela values follow.
    put("fuzz_ies", "tiltInclude",
        "IESNA:LM-63-2002\r\nTILT=INCLUDE\r\n1\r\n2\r\n0 90\r\n1 0.5\r\n1 1000 1 2 1 2 1 0 0 0\r\n1 1 50\r\n"
        "-90 90\r\n0\r\n5 6\r\n");
}

void exrSeeds() {
    // Room for 4 x 4 RGBA pixels. Only the first two pixels are given, the language sets the rest
    // to zero.
    const float pixels[4 * 4 * 4] = {0.1f, 0.2f, 0.3f, 1.0f, 2.0f, 0.5f, 0.25f, 0.5f};
    for (int compression : {1, 2, 3, 4, 5, 6, 7, 8}) {
        ExrImageWriter writer({4, 4}, compression, true);
        // 64 is the size of one row in bytes: 4 pixels * 4 channels * 4 bytes. The mask layer
        // reads the same array with two channels, hence 32. Even compression numbers switch on an
        // option that odd ones leave off.
        writer.addLayer("", Veltra::HDR_RGBA, pixels, 64, compression % 2 == 0, true);
        writer.addLayer("mask", Veltra::HDR_MONO_ALPHA, pixels, 32, false, true);
        ExrMemoryOStream stream;
        // A compression that cannot be written costs only its own seed.
        if (!writer.writeToStream(stream)) continue;
        const juce::MemoryBlock& block = stream.data();
        put("fuzz_exr", "compression" + std::to_string(compression),
            std::string(static_cast<const char*>(block.getData()), block.getSize()));
    }
    // This image comes from OpenEXR's own RGBA interface, which stores luminance and chroma
    // channels when asked for WRITE_YCA. It goes through a temporary file.
    const fs::path path = fs::temp_directory_path() / "veltra_fuzz_seed_yc.exr";
    {
        std::vector<Imf::Rgba> rgba(16, Imf::Rgba(0.8f, 0.3f, 0.1f, 0.5f));
        Imf::RgbaOutputFile file(path.c_str(), 4, 4, Imf::WRITE_YCA);
        // Strides count pixels, not bytes: 1 to the next pixel, 4 to the next row.
        file.setFrameBuffer(rgba.data(), 1, 4);
        file.writePixels(4);
    }
    // The output file is closed by its destructor at the end of the block above, so the data is
    // complete here.
    std::ifstream in(path, std::ios::binary);
    put("fuzz_exr", "luminanceChroma", std::string(std::istreambuf_iterator<char>(in), {}));
    fs::remove(path);
}

void freeImageSeeds() {
    fipImage image(FIT_BITMAP, 5, 3, 24);
    // A row has 5 pixels * 3 bytes = 15 bytes in use. The largest value is 14 * 17 + 2 * 5 = 248,
    // so nothing wraps in a byte.
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 15; ++x) image.getScanLine(y)[x] = uint8_t(x * 17 + y * 5);
    for (FREE_IMAGE_FORMAT format : {FIF_PNG, FIF_BMP, FIF_TARGA, FIF_JPEG, FIF_TIFF, FIF_PPM}) {
        fipMemoryIO memory;
        // Formats that FreeImage cannot save this bitmap in are left out.
        if (!image.saveToMemory(format, memory, 0)) continue;
        BYTE* data = nullptr;
        DWORD size = 0;
        // acquire hands out a pointer into the memory object, so the bytes are copied into a
        // string while that object is alive.
        memory.acquire(&data, &size);
        put("fuzz_freeimage", FreeImage_GetFormatFromFIF(format), std::string(reinterpret_cast<const char*>(data), size));
    }
    const float hdr[8] = {0.5f, 1.5f, 0.25f, 1.0f, 3.0f, 0.0f, 0.1f, 0.5f};
    FipImageWriter writer(FIF_PNG);
    // An image 1 pixel wide and 2 high, so a row is 4 floats or 16 bytes. Some values lie above 1,
    // beyond what an integer PNG can hold directly.
    writer.setImage(Veltra::HDR_RGBA, hdr, 16, {1, 2}, true, true);
    fipMemoryIO memory;
    if (writer.writeToMemory(memory)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        memory.acquire(&data, &size);
        put("fuzz_freeimage", "png16", std::string(reinterpret_cast<const char*>(data), size));
    }
}

void textSeeds() {
    const char* names[] = {"/home/user/scenes/room.vls", "relative/../path/./file.png", "C:\\\\textures\\\\wood.jpg",
                           "/scene.tarq?assets/tex%20ture.png", "file%3Aname.exr"};
    int i = 0;
    // The seeds are numbered in list order, so inserting a name renames the ones after it.
    for (const char* name : names) put("fuzz_file_name", "name" + std::to_string(i++), name);
    put("fuzz_xml_text", "scene",
        "<?xml version=\"1.0\"?><scene version=\"3040000\"><node name=\"a&amp;b\" id=\"12\" on=\"true\">"
        "<value>1.5 2 3</value><size>640 480</size><flag>false</flag></node><text>caf\xc3\xa9</text></scene>");
    // The preferences file as the application writes it: a node element per preferences node, by type.
    put("fuzz_preferences_file", "preferences",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VeltraPreferences version='1'>\n <node type='55'>\n"
        "  <attr name='modulesDirectory' type='10'>/home/user/modules</attr>\n"
        "  <attr name='use_relative_paths' type='1'>0</attr>\n </node>\n <node type='83'>\n"
        "  <attr name='scaleUnitType' type='2'>4</attr>\n </node>\n</VeltraPreferences>\n");
    // Command lines: the arguments joined by NUL bytes.
    const std::vector<std::vector<std::string>> commandLines = {
        {"scene.vls", "-t", "target", "-o", "out.png", "-s", "64", "-e"},
        {"--script", "\"s.lua\"", "-a", "x", "-a", "y", "--no-gui"},
        {"-R", "a=b=c", "-R", "abc", "-g", "0", "-g", "2", "-psn_1"},
        {"--cam-fov", "30", "--daylight-sundir-y", "0.5", "--dpi", "144", "--help"},
    };
    for (size_t line = 0; line < commandLines.size(); ++line) {
        std::string joined;
        for (size_t i = 0; i < commandLines[line].size(); ++i) {
            // Appended as a character, because the string literal "\0" would add nothing. The NUL
            // stands between arguments and not after the last one.
            if (i > 0) joined += '\0';
            joined += commandLines[line][i];
        }
        put("fuzz_command_line", "args" + std::to_string(line), joined);
    }
}

void compositingSeeds() {
    std::vector<CompositingLayer> layers(2);
    layers[0].source = "/renders/beauty.exr";
    layers[0].format = "exr";
    layers[0].passes = {{"Beauty", true, true, true}, {"Z-depth", false, true, true}};
    layers[1].source = "/renders/wire.png";
    layers[1].format = "png";
    layers[1].passes = {{"Wireframe", false, false, false}};
    // A scratch file directly in the seed folder, removed at the end so that only the sub-folders
    // of the targets stay.
    const fs::path path = root / "compositing.vlprj";
    // The project file is written before put creates any folder for it, so the seed folder must
    // exist by now.
    fs::create_directories(root);
    if (writeCompositingProject(layers, path.string())) {
        // The stream is closed at the end of this block, before the file is removed.
        std::ifstream in(path, std::ios::binary);
        put("fuzz_compositing_project", "twoLayers", std::string(std::istreambuf_iterator<char>(in), {}));
    }
    fs::remove(path);
}

void filmStateSeeds() {
    // Static, so that the pool outlives each film that holds a pointer to it; both films share its
    // single worker.
    static WorkerThreadPool pool(1);
    // One state with no deep samples and one with up to 4 per the configuration. A film that
    // cannot be configured gives no seed.
    for (uint32_t deep : {0u, 4u}) {
        RenderFilm film("beauty", nullptr, &pool);
        filmtest::Configuration config;
        config.maxDepthSamples = deep;
        if (!filmtest::configureFilm(film, filmtest::filmSettings(20, 12), filmtest::passesOf({0}), config)) continue;
        std::ostringstream out;
        if (writeBinaryTableFile(kModuleDataMagic, kBinaryFileContentVersion, film.saveState(), out))
            put("fuzz_film_state", "deep" + std::to_string(deep), out.str());
    }
}

void listSeeds() {
    // A matrix is 12 numbers; this text holds two, one per line.
    put("fuzz_matrix_list", "two", "1 0 0 0 0 1 0 0 0 0 1 0\n1 0 0 5 0 1 0 -2.5 0 0 1 1e3");
    // One matrix again, but with a leading word, an exponent, a CRLF and a semicolon between its
    // 12 numbers.
    put("fuzz_matrix_list", "separators", "x 1e2 2 3 4\r\n5 6 7 8; 9 10 11 -12.5");
    put("fuzz_shortcut_mappings", "mappings",
        "<mappings><mapping><commandId>16</commandId><shortcutKeys><shortcutKey default=\"true\">ctrl + S"
        "</shortcutKey></shortcutKeys></mapping><mapping><commandId>20</commandId><shortcutKeys><shortcutKey>"
        "ctrl + Z</shortcutKey><shortcutKey>alt + backspace</shortcutKey></shortcutKeys></mapping></mappings>");
}

// The fixture archives small enough for the fuzzer's input limit.
// Volume files as the volume tests write them: smoke (two float grids and a vector grid), a lone density grid,
// and a level set.
void vdbSeeds() {
    // Registers the grid and value types, which OpenVDB needs before grids are read or written.
    openvdb::initialize();
    // Builds a grid with background 0 and two active voxels, the second with twice the value: 0.5
    // gives 0.5 and 1. The voxels lie in different leaf nodes, one of them at a negative
    // coordinate, so the stored tree has more than one branch.
    auto floatGrid = [](const char* name, float value) {
        openvdb::FloatGrid::Ptr grid = openvdb::FloatGrid::create(0.0f);
        grid->setName(name);
        grid->setGridClass(openvdb::GRID_FOG_VOLUME);
        grid->tree().setValueOn(openvdb::Coord(-3, 0, 2), value);
        grid->tree().setValueOn(openvdb::Coord(4, 9, 2), value * 2);
        return grid;
    };
    openvdb::Vec3SGrid::Ptr velocity = openvdb::Vec3SGrid::create(openvdb::Vec3s(0.0f));
    velocity->setName("v");
    velocity->tree().setValueOn(openvdb::Coord(1, 1, 3), openvdb::Vec3s(1, -2, 3));
    // The helper marks its grids as fog volumes, so the class is changed afterwards. The voxels
    // hold -1 and -2.
    openvdb::FloatGrid::Ptr levelSet = floatGrid("density", -1.0f);
    levelSet->setGridClass(openvdb::GRID_LEVEL_SET);
    const std::pair<const char*, openvdb::GridPtrVec> files[] = {
        {"smoke.vdb", {floatGrid("density", 0.5f), floatGrid("temperature", 300.0f), velocity}},
        {"density.vdb", {floatGrid("density", 1.0f)}},
        {"level_set.vdb", {levelSet}},
    };
    for (const auto& [name, grids] : files) {
        std::ostringstream bytes;
        // OpenVDB's stream writer puts the grids straight into memory, so no temporary file is
        // needed.
        openvdb::io::Stream(bytes).write(grids);
        put("fuzz_vdb_import", name, bytes.str());
    }
}

void alembicSeeds() {
    const fs::path folder = VELTRA_ALEMBIC_FIXTURES;
    std::error_code error;
    // The overload with an error code reports a missing or unreadable folder as false instead of
    // throwing.
    if (!fs::is_directory(folder, error)) {
        // The targets' folders still exist, empty, so that a replay of their findings finds where it looks.
        std::fprintf(stderr, "no Alembic seeds: %s is missing\n", folder.string().c_str());
        fs::create_directories(root / "fuzz_alembic_archive");
        fs::create_directories(root / "fuzz_alembic_geometry");
        return;
    }
    // The Ogawa archives and their twins of the HDF5 layout (in hdf5/, seeds named "hdf5_<file>").
    for (const auto& [dir, prefix] : {std::pair{folder, ""}, std::pair{folder / "hdf5", "hdf5_"}}) {
        // The hdf5 folder is optional; without it the Ogawa seeds are still written.
        if (!fs::is_directory(dir, error)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            // Archives of exactly 65536 bytes are still taken.
            if (entry.path().extension() != ".abc" || entry.file_size() > 65536) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            // The prefix keeps twins apart: box.abc and hdf5/box.abc become box.abc and
            // hdf5_box.abc.
            const std::string name = prefix + entry.path().filename().string();
            put("fuzz_alembic_archive", name, bytes);
            put("fuzz_alembic_geometry", name, bytes);
        }
    }
}

// A small scene written by the scene writer: a mesh with a file, a glossy material on an image texture, a
// camera and a render target, connected through pins.
std::string sceneDocument() {
    using namespace Veltra;
    RootNodeGraph root(standardGraphInfo(), "Seed", kCurrentSceneVersion);
    // Creating a node can give null, so each node is checked before use and the document is simply
    // smaller without it.
    Node* mesh = root.createNode(NT_GEO_MESH, 0, "mesh", false, true, {0, 0});
    if (mesh != nullptr) mesh->attributes().attribute(A_FILENAME).setString("/scenes/assets/box.obj");
    Node* glossy = root.createNode(NT_MAT_GLOSSY, 0, "glossy", false, true, {100, 0});
    Node* image = root.createNode(NT_TEX_IMAGE, 0, "wood", false, true, {200, 0});
    if (image != nullptr) image->attributes().attribute(A_FILENAME).setString("/scenes/assets/wood.png");
    if (glossy != nullptr && image != nullptr && glossy->pin(P_DIFFUSE) != nullptr)
        glossy->pin(P_DIFFUSE)->connectTo(image, 0);
    root.createNode(NT_CAM_THINLENS, 0, "camera", false, true, {0, 100});
    root.createNode(NT_RENDERTARGET, 0, "target", false, true, {100, 100});
    // A graph inside the graph, so that the seed also has a nested level.
    NodeGraph* group = root.createGraph(GT_STANDARD, 0, "group", false, {200, 100});
    if (group != nullptr) group->createNode(NT_FLOAT, 0, "value", false, true, {0, 0});
    std::ostringstream out;
    // The constructor does the whole writing: nothing else is called on the writer, and the text
    // is taken while it still exists.
    VlsWriter writer(root, out, FileName(), false, nullptr, nullptr);
    return out.str();
}

void sceneSeeds() {
    const std::string document = sceneDocument();
    put("fuzz_vls_reader", "scene", document);

    // The older documents have no writer of their own: their elements as the older reader takes them.
    const auto node = [](const std::string& name, const std::string& type, int id, const std::string& content) {
        return "<Node><name>" + name + "</name><typename>" + type + "</typename><id>" + std::to_string(id) +
               "</id>" + content + "</Node>";
    };
    const auto pin = [](int index, const std::string& content) {
        return "<NodePin><typename></typename><id>" + std::to_string(index) + "</id>" + content + "</NodePin>";
    };
    // This node sits inside pin 2 of node "G" instead of being connected by a link, so both ways
    // of feeding a pin occur.
    const std::string roughness =
        node("r", "floattexture", 1, "<parameters><value>0.25</value></parameters>");
    const std::string nodes =
        node("G", "glossy", 2, "<inputnodepins>" + pin(2, roughness) + "</inputnodepins>") +
        node("D", "diffuse", 3, "") +
        node("M", "mesh", 4, "<parameters><filename>/scenes/box.obj</filename></parameters>");
    // Links refer to the ids given above: node 3, "D", feeds pin 0 of node 4, "M". Change the ids
    // in both places.
    const std::string links =
        "<nodepinconnection><sourceid>3</sourceid><destid>4</destid><destpinid>0</destpinid></nodepinconnection>";
    const std::string graph =
        "<NodeGraph><nodes>" + nodes + "</nodes><nodepinconnections>" + links + "</nodepinconnections></NodeGraph>";
    // The root element is all that differs between these seeds, and it also serves as their file
    // name.
    for (const char* root : {"VLS_1_0_2_Scene", "VLS_1_0_23_Scene", "VLS_1_0_31_Scene", "VLS_1_0_31_Macro"}) {
        put("fuzz_legacy_scene_reader", root,
            std::string("<?xml version='1.0'?>\n<") + root + ">" +
                node("scene", "node group", 1, "<childgraph>" + graph + "</childgraph>") + "</" + root + ">\n");
    }
}

// A quad and a triangle with normals, texture coordinates, two materials, groups and smoothing groups.
std::string objText() {
    using Veltra::Vec3;
    const Vec3<float> vertices[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}};
    const Vec3<float> normals[] = {{0, 0, 1}, {0, 0.7071f, 0.7071f}};
    const Vec3<float> uvws[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The index arrays below run through the polygons in turn, so each needs 4 + 3 = 7 entries:
    // the first four belong to the quad, the last three to the triangle.
    const int32_t perPoly[] = {4, 3};
    const int32_t positions[] = {0, 1, 2, 3, 0, 1, 4};
    const int32_t normalIndices[] = {0, 0, 0, 0, 1, 1, 1};
    const int32_t uvwIndices[] = {0, 1, 2, 3, 0, 1, 2};
    // From here on there is one entry per polygon; the material and object entries index into the
    // name lists.
    const int32_t smooth[] = {1, -1};
    const std::string materialNames[] = {"wood", "metal"};
    const int32_t materials[] = {0, 1};
    const std::string objectNames[] = {"box-base", "box-roof"};
    const int32_t objects[] = {0, 1};
    // The local arrays stay alive until writeObjText returns, so the mesh may refer to them
    // without a copy.
    ObjMeshArrays mesh;
    mesh.vertices = vertices;
    mesh.normals = normals;
    mesh.uvws = uvws;
    mesh.verticesPerPoly = perPoly;
    mesh.polyVertexIndices = positions;
    mesh.polyNormalIndices = normalIndices;
    mesh.polyUvwIndices = uvwIndices;
    mesh.smoothGroups = smooth;
    mesh.materialNames = materialNames;
    mesh.polyMaterialIndices = materials;
    mesh.objectNames = objectNames;
    mesh.polyObjectIndices = objects;
    std::ostringstream out;
    writeObjText(mesh, out);
    return out.str();
}

// The material library has no writer: the keywords the reader takes.
const char* const kMtlText =
    "# seed\nnewmtl wood\nKa 0.1 0.1 0.1\nKd 0.6 0.4 0.2\nKs 0.2 0.2 0.2\nNs 50\nNi 1.5\nd 1\nillum 2\n"
    "map_Kd texture.png\nbump -bm 0.5 texture.png\nmap_d texture.png\n"
    "newmtl metal\nKd 0.8 0.8 0.8\nKs 1 1 1\nNs 900\nTr 0.1\nKe 0 0 0\nmap_Ks texture.png\nmap_Ns texture.png\n";

// Makes a 2 x 2 image of 6 used bytes per row, with 5 * 40 + 7 = 207 as the largest value. If
// saving fails the result is empty, and the callers still write their seeds with an empty part in
// its place.
std::string pngBytes() {
    fipImage image(FIT_BITMAP, 2, 2, 24);
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 6; ++x) image.getScanLine(y)[x] = uint8_t(x * 40 + y * 7);
    fipMemoryIO memory;
    if (!image.saveToMemory(FIF_PNG, memory, 0)) return std::string();
    BYTE* data = nullptr;
    DWORD size = 0;
    memory.acquire(&data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

void meshSeeds() {
    const std::string obj = objText();
    put("fuzz_obj_parser", "quadAndTriangle", obj);
    // Line ends are CRLF here, and the backslash moves the third coordinate of the second vertex
    // to the next line. All corners share the one texture coordinate.
    put("fuzz_obj_parser", "continuedLines", "v 0 0 0\r\nv 1 0 \\\r\n0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\ns off\n");
    put("fuzz_mtl_parser", "twoMaterials", kMtlText);
    // One input carries several files, parted by this marker on a line of its own: first the mesh,
    // then the material library, then the texture.
    const std::string separator = "\n#--8<--\n";
    put("fuzz_obj_file_mesh", "withLibraryAndTexture",
        "mtllib mesh.mtl\n" + obj + separator + kMtlText + separator + pngBytes());
    // Names a library whose text is not in the input, and a material that the mesh text does not
    // define.
    put("fuzz_obj_file_mesh", "missingLibrary", "mtllib none.mtl\nusemtl x\n" + obj);
}

void binaryTableSeeds() {
    // Static, so the bytes outlive any blob that points to them. sizeof also counts the
    // terminating NUL: 24 bytes for 23 characters.
    static const char blobBytes[] = "blob bytes for the seed";
    RefPtr<BinaryTable> table(new BinaryTable());
    table->set(1, int32_t(-7));
    // Every key up to 7 holds a value of another type, and the casts pick which one is stored. The
    // 1 << 40 below does not fit in 32 bits.
    table->set(2, uint64_t(1) << 40);
    table->set(3, 0.5f);
    table->set(4, 2.25);
    table->set(5, true);
    table->set(6, "text of the seed");
    table->setBlob(7, RefPtr<BinaryBlob>(new SimpleBinaryBlob(blobBytes, sizeof blobBytes, 0)));
    RefPtr<BinaryTable> nested(new BinaryTable());
    nested->set(1, int16_t(3));
    nested->set(2, uint8_t(200));
    table->setTable(8, nested);
    RefPtr<BinaryGroup> group(new BinaryGroup());
    // The same key twice, with a number and a text, which tells the group's add apart from a
    // table's set.
    group->add(1, int32_t(1));
    group->add(1, "again");
    table->setGroup(9, group);
    // The same table under both magics; the magic also becomes the file name.
    for (const char* magic : {kApiBinaryFileMagic, kModuleDataMagic}) {
        std::ostringstream out;
        if (writeBinaryTableFile(magic, kBinaryFileContentVersion, table, out))
            put("fuzz_binary_table", magic, out.str());
    }
}

// Resource data records: a marker byte 0xFF, a signed 32-bit little-endian length and the bytes.
std::string resourceRecords(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& record : records) {
        const uint32_t length = uint32_t(record.size());
        out += char(0xFF);
        // Lowest byte first: a length of 300 (0x12C) is written as 2C 01 00 00. A record of 5
        // bytes takes 1 + 4 + 5 = 10 bytes in all.
        for (int shift = 0; shift < 32; shift += 8) out += char((length >> shift) & 0xFF);
        out += record;
    }
    return out;
}

void resourceAndModuleSeeds() {
    // An image, a script and an empty record, which is written as the marker and four zero bytes.
    std::vector<std::string> records = {pngBytes(), "-- a built-in script\nprint('seed')\n", std::string()};
#if VELTRA_SEEDS_HAVE_CPU_DRIVER
    const std::string module = encodeCpuModuleImage("fuzz");
    records.push_back(module);
    // The module seeds leave out the last byte of the encoded image, while the resource record
    // above keeps it.
    put("fuzz_module_image", "plain", module.substr(0, module.size() - 1));
    const std::string omitting = encodeCpuModuleImage("fuzz", {"kPick"}, {{"cuParams", 64}});
    put("fuzz_module_image", "omitAndResize", omitting.substr(0, omitting.size() - 1));
#endif
    put("fuzz_resource_data", "records", resourceRecords(records));
    // A file of no bytes at all, unlike the empty record above, which still has its header.
    put("fuzz_resource_data", "empty", std::string());
}

void exportConfigurationSeeds() {
    RenderPassesExportConfigurationRef configuration(new RenderPassesExportConfiguration("Seed"));
    configuration->setPassFileName(Veltra::RenderPassId(0), "beauty");
    configuration->setPassFileName(Veltra::RenderPassId(1), "emit");
    juce::String json;
    configuration->toJson(json);
    put("fuzz_export_configuration", "twoNames", json.toStdString());
}

}  // namespace

// The root must be set before the first call. The generators do not use each other's results, so
// their order is free. Seeds that a generator skips do not change the exit code, so 0 does not
// mean that each one was written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    root = argv[1];
    rolzSeeds();
    bmlSeeds();
    containerSeeds();
    packageSeeds();
    iesSeeds();
    exrSeeds();
    freeImageSeeds();
    textSeeds();
    compositingSeeds();
    filmStateSeeds();
    listSeeds();
    alembicSeeds();
    vdbSeeds();
    sceneSeeds();
    meshSeeds();
    binaryTableSeeds();
    resourceAndModuleSeeds();
    exportConfigurationSeeds();
    return 0;
}
