// Writes valid seed inputs for every fuzz target with the project's own writers:
//   fuzz_make_seeds <folder>   (one sub-folder per target)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <OpenEXR/ImfRgbaFile.h>

#include "foundation/FileName.h"
#include "files/binary/BinaryTableFile.h"
#include "foundation/WorkerThreadPool.h"
#include "imaging/CompositingProject.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "package/TarqPackage.h"
#include "package/base/mMemoryStream.h"
#include "package/container/BML.h"
#include "package/container/TarqWriter.h"
#include "package/rolz/mFastCodec.h"
#include "render/film/RenderFilm.h"
#include "../tests/render/FilmTestFixture.h"

namespace fs = std::filesystem;

namespace {

fs::path root;

void put(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path folder = root / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
    // The decoder chain reads the same images, after one byte that chooses the channel mode.
    if (target == "fuzz_exr" || target == "fuzz_freeimage" || target == "fuzz_ies") {
        for (int mode = 0; mode < 4; ++mode)
            put("fuzz_image_decode", target.substr(5) + "_" + name + "_mode" + std::to_string(mode),
                std::string(1, char(mode)) + bytes);
    }
}

std::string bytesOf(mMemoryStream& stream) {
    std::string out(size_t(stream.size()), '\0');
    stream.seek(0, M_SEEK_SET);
    stream.read(out.data(), out.size());
    return out;
}

std::string sampleText(size_t n) {
    std::string text;
    for (size_t i = 0; text.size() < n; ++i) text += "scene node " + std::to_string(i % 37) + " pin value; ";
    text.resize(n);
    return text;
}

void rolzSeeds() {
    for (int options = 0; options < 16; ++options) {
        const std::string plain = sampleText(size_t(200 + 300 * options));
        const int32_t window = (options & 1) ? (256 << 10) : 8230;
        auto* out = new mReallocMemoryStream();
        {
            mFastCodecWriter writer(out, window, (options & 8) ? 512 : 16, (options & 2) != 0, (options & 4) != 0);
            writer.write(plain.data(), plain.size());
        }
        const std::string compressed(reinterpret_cast<const char*>(out->buffer()), size_t(out->size()));
        out->Release();
        put("fuzz_rolz_decode", "seed" + std::to_string(options), std::string(1, char(options & 7)) + compressed);
        put("fuzz_rolz_roundtrip", "seed" + std::to_string(options), std::string(1, char(options)) + plain);
    }
}

void bmlSeeds() {
    mMemoryStream stream;
    {
        BMLWriter writer(&stream);
        writer.writeString(0, "TQ");
        writer.writeInt32(1, 1);
        writer.beginElement(14);
        writer.writeInt64(5, 123456789012ll);
        writer.writeDouble(6, 0.5);
        writer.writeBlob(7, "blob bytes", 10);
        writer.endElement();
    }
    put("fuzz_bml", "tokens", bytesOf(stream));
}

void containerSeeds() {
    const char* const properties[] = {"creator", "fuzz seeds", nullptr};
    for (int flags : {TARQ_INDEX_LAST | TARQ_CHUNK_TABLE | TARQ_ENTRY_TABLE, 0}) {
        auto* file = new mMemoryStream();
        mTarqWriter* writer = mTarqWriter::createShared(file, properties, flags);
        for (int e = 0; e < 3; ++e) {
            TarqSegmentInfo* entry = writer->addEntry(("entry" + std::to_string(e) + ".txt").c_str(), 0, false);
            myTarqWriterStream* s = writer->openEntryStream(entry, flags == 0 ? 0 : TARQ_CHUNK_INDEXED);
            if (s == nullptr) continue;
            const std::string text = sampleText(size_t(1000 * (e + 1)));
            s->write(text.data(), text.size());
            s->Release();
        }
        writer->close();
        writer->Release();
        put("fuzz_container", "flags" + std::to_string(flags), bytesOf(*file));
        file->Release();
    }
}

void packageSeeds() {
    const fs::path path = fs::temp_directory_path() / "veltra_fuzz_seed.tarq";
    {
        RefPtr<TarqPackage> package = TarqPackage::open(FileName(path.string()), Package::WRITE, false);
        if (!package) return;
        const std::string project = "<?xml version=\"1.0\"?><VeltraScene version=\"3040000\"/>";
        package->writeFile(FileName("project.vls"), project.data(), project.size());
        const std::string asset = sampleText(3000);
        package->writeFile(FileName("assets/notes.txt"), asset.data(), asset.size());
        package->close();
    }
    std::ifstream in(path, std::ios::binary);
    put("fuzz_package", "scene", std::string(std::istreambuf_iterator<char>(in), {}));
    fs::remove(path);
}

void iesSeeds() {
    put("fuzz_ies", "typeC",
        "IESNA:LM-63-2002\r\n[TEST] seed\r\nTILT=NONE\r\n1 -1 1 3 2 1 1 0.5 0.5 0.1\r\n1.0 1 100\r\n"
        "0 45 90\r\n0 90\r\n100 80 10\r\n90 70 5\r\n");
    put("fuzz_ies", "tiltInclude",
        "IESNA:LM-63-2002\r\nTILT=INCLUDE\r\n1\r\n2\r\n0 90\r\n1 0.5\r\n1 1000 1 2 1 2 1 0 0 0\r\n1 1 50\r\n"
        "-90 90\r\n0\r\n5 6\r\n");
}

void exrSeeds() {
    const float pixels[4 * 4 * 4] = {0.1f, 0.2f, 0.3f, 1.0f, 2.0f, 0.5f, 0.25f, 0.5f};
    for (int compression : {1, 2, 3, 4, 5, 6, 7, 8}) {
        ExrImageWriter writer({4, 4}, compression, true);
        writer.addLayer("", Veltra::HDR_RGBA, pixels, 64, compression % 2 == 0, true);
        writer.addLayer("mask", Veltra::HDR_MONO_ALPHA, pixels, 32, false, true);
        ExrMemoryOStream stream;
        if (!writer.writeToStream(stream)) continue;
        const juce::MemoryBlock& block = stream.data();
        put("fuzz_exr", "compression" + std::to_string(compression),
            std::string(static_cast<const char*>(block.getData()), block.getSize()));
    }
    const fs::path path = fs::temp_directory_path() / "veltra_fuzz_seed_yc.exr";
    {
        std::vector<Imf::Rgba> rgba(16, Imf::Rgba(0.8f, 0.3f, 0.1f, 0.5f));
        Imf::RgbaOutputFile file(path.c_str(), 4, 4, Imf::WRITE_YCA);
        file.setFrameBuffer(rgba.data(), 1, 4);
        file.writePixels(4);
    }
    std::ifstream in(path, std::ios::binary);
    put("fuzz_exr", "luminanceChroma", std::string(std::istreambuf_iterator<char>(in), {}));
    fs::remove(path);
}

void freeImageSeeds() {
    fipImage image(FIT_BITMAP, 5, 3, 24);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 15; ++x) image.getScanLine(y)[x] = uint8_t(x * 17 + y * 5);
    for (FREE_IMAGE_FORMAT format : {FIF_PNG, FIF_BMP, FIF_TARGA, FIF_JPEG, FIF_TIFF, FIF_PPM}) {
        fipMemoryIO memory;
        if (!image.saveToMemory(format, memory, 0)) continue;
        BYTE* data = nullptr;
        DWORD size = 0;
        memory.acquire(&data, &size);
        put("fuzz_freeimage", FreeImage_GetFormatFromFIF(format), std::string(reinterpret_cast<const char*>(data), size));
    }
    const float hdr[8] = {0.5f, 1.5f, 0.25f, 1.0f, 3.0f, 0.0f, 0.1f, 0.5f};
    FipImageWriter writer(FIF_PNG);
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
    for (const char* name : names) put("fuzz_file_name", "name" + std::to_string(i++), name);
    put("fuzz_xml_text", "scene",
        "<?xml version=\"1.0\"?><scene version=\"3040000\"><node name=\"a&amp;b\" id=\"12\" on=\"true\">"
        "<value>1.5 2 3</value><size>640 480</size><flag>false</flag></node><text>caf\xc3\xa9</text></scene>");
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
    const fs::path path = root / "compositing.vlprj";
    fs::create_directories(root);
    if (writeCompositingProject(layers, path.string())) {
        std::ifstream in(path, std::ios::binary);
        put("fuzz_compositing_project", "twoLayers", std::string(std::istreambuf_iterator<char>(in), {}));
    }
    fs::remove(path);
}

void filmStateSeeds() {
    static WorkerThreadPool pool(1);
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
    put("fuzz_matrix_list", "two", "1 0 0 0 0 1 0 0 0 0 1 0\n1 0 0 5 0 1 0 -2.5 0 0 1 1e3");
    put("fuzz_matrix_list", "separators", "x 1e2 2 3 4\r\n5 6 7 8; 9 10 11 -12.5");
    put("fuzz_shortcut_mappings", "mappings",
        "<mappings><mapping><commandId>16</commandId><shortcutKeys><shortcutKey default=\"true\">ctrl + S"
        "</shortcutKey></shortcutKeys></mapping><mapping><commandId>20</commandId><shortcutKeys><shortcutKey>"
        "ctrl + Z</shortcutKey><shortcutKey>alt + backspace</shortcutKey></shortcutKeys></mapping></mappings>");
}

// The fixture archives small enough for the fuzzer's input limit.
void alembicSeeds() {
    const fs::path folder = VELTRA_ALEMBIC_FIXTURES;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        std::fprintf(stderr, "no Alembic seeds: %s is missing\n", folder.string().c_str());
        return;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".abc" || entry.file_size() > 65536) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        put("fuzz_alembic_archive", entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

}  // namespace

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
    return 0;
}
