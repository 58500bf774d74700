// The bundled Cornell box scene from the command line: the scene and its package load from any working
// folder with the same content; the built program renders it into images lit where the camera sees the light
// and coloured where it sees the walls, the same for the same seed on any number of threads; refusals end
// with 100 before rendering and leave earlier images alone; the command line's EXR and the render's exported
// passes carry the render's metadata.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "ServiceDoubles.h"
#include "StartupFixture.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "imaging/CompositingProject.h"
#include "imaging/ImageBuffer.h"
#include "imaging/RenderExportSource.h"
#include "imaging/RenderPassesExporter.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/settings/CameraResponseTable.h"
#include "render/target/RenderTarget.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using testsupport::ApplicationFolder;
using testsupport::ProgramResult;
using testsupport::TempDir;

namespace {

const std::filesystem::path kScene = std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls";
const std::filesystem::path kPackage = VELTRA_CORNELL_BOX_PACKAGE;
constexpr uint32_t kSide = 64;  // the film of the test renders, in pixels
// The scene's imager: the default camera response ("Agfa|Agfacolor HDC 100 plusCD"), not neutral, gamma 1. Its
// PNG holds that response's curves of the film values (no sRGB encoding); its EXR holds the film values.
constexpr int32_t kSceneResponse = 105;

// ---- the scene as loaded ----

Node* namedNode(NodeGraph& graph, const std::string& name) {
    std::vector<NodeItem*> items;
    graph.findItemsByName(name, items, true);
    for (NodeItem* item : items)
        if (item->isNode()) return static_cast<Node*>(item);
    return nullptr;
}

Node* input(Node* node, PinId pin) {
    NodePin* p = node != nullptr ? node->pin(pin) : nullptr;
    return p != nullptr ? p->inputNode() : nullptr;
}

// What the render depends on, as text: compared against the scene's description and between its two forms.
std::string describeScene(NodeGraph& root) {
    std::ostringstream text;
    Node* box = namedNode(root, "cornell_box");
    if (box != nullptr) {
        auto polygons = box->attributes().attribute(A_VERTICES_PER_POLY).getIntArray();
        text << "box polygons " << (polygons ? polygons->size() : 0) << "\n";
        // By name: a file read from a package reads no material library, so its pins come in the order of use.
        std::map<std::string, std::string> materials;
        for (DynamicNodePin* pin : box->dynamicPins()) {
            if (pin->type() != PT_MATERIAL || pin->name() == nullptr) continue;
            std::ostringstream material;
            Node* colour = input(pin->inputNode(), P_DIFFUSE);
            if (colour != nullptr && colour->type() == NT_TEX_RGB) {
                const Vec3<float> rgb = colour->attributes().attribute(A_VALUE).getFloat3();
                material << " diffuse " << rgb.x << ' ' << rgb.y << ' ' << rgb.z;
            }
            if (Node* emission = input(pin->inputNode(), P_EMISSION))
                material << " emission power " << emission->pin(P_POWER)->getFloat();
            materials[pin->name()] = material.str();
        }
        for (const auto& [name, material] : materials) text << "material " << name << material << "\n";
    }
    Node* sphere = namedNode(root, "sphere");
    if (sphere != nullptr) {
        auto centres = sphere->attributes().attribute(A_SPHERE_CENTERS).getFloat3Array();
        auto radii = sphere->attributes().attribute(A_SPHERE_RADIUSES).getFloatArray();
        if (centres && radii && centres->size() == 1 && radii->size() == 1) {
            const Vec3<float> c = (*centres)[0];
            text << "sphere " << c.x << ' ' << c.y << ' ' << c.z << " r " << (*radii)[0] << "\n";
        }
    }
    Node* target = namedNode(root, "cornell");
    if (target != nullptr) {
        Node* camera = input(target, P_CAMERA);
        if (camera != nullptr) {
            const Vec3<float> p = camera->pin(P_POSITION)->getFloat3();
            const Vec3<float> t = camera->pin(P_TARGET)->getFloat3();
            text << "camera " << p.x << ' ' << p.y << ' ' << p.z << " to " << t.x << ' ' << t.y << ' ' << t.z
                 << " fov " << camera->pin(P_FOV)->getFloat() << " aperture " << camera->pin(P_APERTURE)->getFloat()
                 << "\n";
        }
        if (Node* film = input(target, P_FILM_SETTINGS)) {
            const Vec2<int> size = film->pin(P_RESOLUTION)->getInt2();
            text << "film " << size.x << 'x' << size.y << "\n";
        }
        if (Node* kernel = input(target, P_KERNEL)) {
            text << "kernel " << kernel->type() << " samples " << kernel->pin(P_MAX_SAMPLES)->getInt()
                 << " diffuse depth " << kernel->pin(P_MAX_DIFFUSEDEPTH)->getInt() << "\n";
        }
        if (Node* imager = input(target, P_IMAGER)) {
            text << "exposure " << imager->pin(P_EXPOSURE)->getFloat() << " response " << imager->pin(P_RESPONSE)->getInt()
                 << " neutral " << imager->pin(P_NEUTRAL_RESPONSE)->getBool() << " gamma "
                 << imager->pin(P_GAMMA)->getFloat() << "\n";
        }
    }
    return text.str();
}

class FirstImageScene : public ::testing::Test {
protected:
    ChangeManager changes;
    ApplicationUndoHistory history;
    ApplicationProjectManager manager;
    testdoubles::ScopedServices services{&changes, &manager, nullptr, &history};
    TempDir elsewhere;

    // Loads the file with the working folder elsewhere, so relative asset names cannot resolve by accident.
    std::string loadAndDescribe(const std::filesystem::path& file) {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(elsewhere.path());
        const bool loaded = manager.openFile(FileName(file.string()));
        std::filesystem::current_path(previous);
        if (!loaded) return "not loaded";
        return describeScene(*manager.applicationProject()->rootGraph());
    }
    ~FirstImageScene() override { manager.newProject(); }
};

// ---- the rendered images ----

// Colour pixels, top row first, as the film's linear values.
struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<float> rgb;
    const float* at(uint32_t column, uint32_t row) const { return &rgb[(size_t(row) * width + column) * 3]; }
    float luminance(uint32_t column, uint32_t row) const {
        const float* p = at(column, row);
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    }
};

// The linear value behind a PNG value: the inverse of its channel's response curve (samples at equally spaced
// inputs from 0 to 1, read linearly between them), which with gamma 1 is all that the PNG's values went through.
float inverseResponse(const CameraResponseRow& response, int channel, float value) {
    const float* curve = channel == 0 ? response.red : channel == 1 ? response.green : response.blue;
    const float* end = curve + response.count;
    const float* above = std::upper_bound(curve, end, value);
    if (above == curve) return 0.0f;
    if (above == end) return 1.0f;
    const float* below = above - 1;
    const float fraction = (value - *below) / (*above - *below);
    return (float(below - curve) + fraction) / float(response.count - 1);
}

// EXR values as they are; PNG values through the inverse of the scene's response.
bool decode(const std::filesystem::path& file, Picture& picture) {
    RefPtr<ImageBuffer> image = ImageBuffer::loadFromFile(FileName(file.string()), ImageChannelMode::COLOUR);
    if (!image || (image->type != LDR_RGBA && image->type != HDR_RGBA)) return false;
    const CameraResponseRow* response = findCameraResponse(kSceneResponse);
    if (image->type == LDR_RGBA && (response == nullptr || response->count < 2)) return false;
    picture.width = image->size.x;
    picture.height = image->size.y;
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    const bool hdr = image->type == HDR_RGBA;
    for (uint32_t row = 0; row < picture.height; ++row) {
        const uint32_t stored = picture.height - 1 - row;  // the buffer's rows go bottom-up
        for (uint32_t column = 0; column < picture.width; ++column) {
            const size_t source = (size_t(stored) * picture.width + column) * 4;
            for (int c = 0; c < 3; ++c) {
                const float value = hdr ? reinterpret_cast<const float*>(image->bytes())[source + c]
                                        : inverseResponse(*response, c, float(image->bytes()[source + c]) / 255.0f);
                picture.rgb[(size_t(row) * picture.width + column) * 3 + c] = value;
            }
        }
    }
    return true;
}

// An EXR file's bytes without its "veltra" metadata entry, the one part that holds the render time and the
// project's path: every other header entry as written, the chunk offsets counted from the end of the header,
// and the compressed chunks. Empty when the file is not a complete single-part scan-line EXR.
std::string exrBytesWithoutMetadata(const std::filesystem::path& file) {
    const std::string bytes = testsupport::readFileBytes(file);
    if (bytes.size() < 8 || bytes.compare(0, 4, "\x76\x2f\x31\x01") != 0) return {};
    std::string header = bytes.substr(0, 8);
    size_t at = 8;
    auto text = [&](std::string& out) {
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos) return false;
        out = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    for (;;) {
        std::string name, type;
        if (!text(name)) return {};
        if (name.empty()) break;
        int32_t size = 0;
        if (!text(type) || at + 4 > bytes.size()) return {};
        std::memcpy(&size, bytes.data() + at, 4);
        if (size < 0 || at + 4 + size_t(size) > bytes.size()) return {};
        if (name != "veltra") header += name + '\0' + type + '\0' + bytes.substr(at, 4 + size_t(size));
        at += 4 + size_t(size);
    }
    header += '\0';
    const size_t headerEnd = at;
    uint64_t firstChunk = 0;
    if (headerEnd + 8 > bytes.size()) return {};
    std::memcpy(&firstChunk, bytes.data() + headerEnd, 8);
    if (firstChunk <= headerEnd || firstChunk > bytes.size() || (firstChunk - headerEnd) % 8 != 0) return {};
    for (size_t entry = headerEnd; entry < firstChunk; entry += 8) {
        uint64_t offset = 0;
        std::memcpy(&offset, bytes.data() + entry, 8);
        offset -= headerEnd;
        header.append(reinterpret_cast<const char*>(&offset), 8);
    }
    return header + bytes.substr(firstChunk);
}

// The "veltra" metadata of an EXR file; false when it has none.
bool exrMetadata(const std::filesystem::path& file, boost::property_tree::ptree& tree) {
    Imf::InputFile exr(file.c_str());
    const auto* attribute = exr.header().findTypedAttribute<Imf::StringAttribute>("veltra");
    if (attribute == nullptr) return false;
    std::istringstream json(attribute->value());
    boost::property_tree::read_json(json, tree);
    return true;
}

// That metadata as text without the entries named (those that differ between equal renders).
std::string exrMetadataWithout(const std::filesystem::path& file, std::initializer_list<const char*> left) {
    boost::property_tree::ptree tree;
    if (!exrMetadata(file, tree)) return "<missing>";
    for (const char* key : left) tree.erase(key);
    std::ostringstream text;
    boost::property_tree::write_json(text, tree);
    return text.str();
}

// Where the scene's camera puts a point of the box on a square film: (278, 273, -800) looking along +z with
// +y up, so +x runs to the left of the picture; a horizontal field of view of 39.3 degrees.
struct FilmPoint {
    double column, row;  // in pixels from the top left corner
};
FilmPoint project(double x, double y, double z, uint32_t side) {
    const double halfWidth = std::tan(39.3 / 2.0 * M_PI / 180.0);
    const double depth = z + 800.0;
    const double right = -(x - 278.0) / (depth * halfWidth);
    const double up = (y - 273.0) / (depth * halfWidth);
    return {(0.5 + 0.5 * right) * side, (0.5 - 0.5 * up) * side};
}

// The mean colour of the 3 x 3 pixels around the projection of a point.
std::vector<float> patchMean(const Picture& picture, double x, double y, double z) {
    const FilmPoint p = project(x, y, z, picture.width);
    const int column = int(p.column), row = int(p.row);
    std::vector<float> mean(3, 0.0f);
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c)
            for (int k = 0; k < 3; ++k) mean[k] += picture.at(uint32_t(c), uint32_t(r))[k] / 9.0f;
    return mean;
}

// The brightest 1 % (with every pixel as bright as the last of them) lies where the light quad projects,
// widened by the pixel filter's reach: on a 64 x 64 film the quad covers about 24 pixels, fewer than the 41 of
// 1 %, so the rest are pixels its edges reach through the filter.
void checkBrightestUnderTheLight(const Picture& picture, const std::string& name) {
    const double corners[4][3] = {{343, 548.8, 227}, {343, 548.8, 332}, {213, 548.8, 332}, {213, 548.8, 227}};
    double left = 1e9, rightEdge = -1e9, top = 1e9, bottom = -1e9;
    for (const auto& corner : corners) {
        const FilmPoint p = project(corner[0], corner[1], corner[2], kSide);
        left = std::min(left, p.column);
        rightEdge = std::max(rightEdge, p.column);
        top = std::min(top, p.row);
        bottom = std::max(bottom, p.row);
    }
    const double reach = 1.5;  // the filter radius of 1.2 pixels, and a little
    std::vector<float> order;
    for (uint32_t row = 0; row < kSide; ++row)
        for (uint32_t column = 0; column < kSide; ++column) order.push_back(picture.luminance(column, row));
    const size_t count = (order.size() + 99) / 100;
    std::nth_element(order.begin(), order.begin() + long(count - 1), order.end(), std::greater<float>());
    const float threshold = order[count - 1];
    for (uint32_t row = 0; row < kSide; ++row) {
        for (uint32_t column = 0; column < kSide; ++column) {
            if (picture.luminance(column, row) < threshold) continue;
            const double cx = column + 0.5, cy = row + 0.5;
            EXPECT_TRUE(cx >= left - reach && cx <= rightEdge + reach && cy >= top - reach && cy <= bottom + reach)
                << name << ": bright pixel (" << column << ", " << row << ") outside the light's projection ["
                << left << ", " << rightEdge << "] x [" << top << ", " << bottom << "]";
        }
    }
}

// The mean and colour checks of one decoded render of the box.
void checkBoxImage(const Picture& picture, const std::string& name) {
    ASSERT_EQ(picture.width, kSide) << name;
    ASSERT_EQ(picture.height, kSide) << name;
    double sum = 0.0;
    for (float value : picture.rgb) sum += value;
    EXPECT_GT(sum / double(picture.rgb.size()), 0.05) << name << ": the mean is close to black";

    // Colour is judged on linear values, as the paints' albedos and Cycles' linear image are: encoded values
    // (the PNG's response curve) compress the ratios and tint greys channel by channel. The red wall (x = 556)
    // shows on the left, the green one (x = 0) on the right; each patch is the middle of its wall.
    const std::vector<float> red = patchMean(picture, 556, 274.4, 279.6);
    EXPECT_GT(red[0], 1.5f * red[1]) << name;
    EXPECT_GT(red[0], 1.5f * red[2]) << name;
    const std::vector<float> green = patchMean(picture, 0, 274.4, 279.6);
    EXPECT_GT(green[1], 1.5f * green[0]) << name;
    EXPECT_GT(green[1], 1.5f * green[2]) << name;
    // The white sphere where it faces both the light above and the camera (its normal (0.2, 0.7, -0.686), the
    // patch well inside its outline): lit mostly by the light itself, it sees both coloured walls and the
    // slightly warm white paint, so it stays neutral within 10 %.
    const std::vector<float> sphere = patchMean(picture, 185.5 + 82.5 * 0.2, 247.5 + 82.5 * 0.7, 169 - 82.5 * 0.686);
    const float brightest = *std::max_element(sphere.begin(), sphere.end());
    const float dimmest = *std::min_element(sphere.begin(), sphere.end());
    EXPECT_GT(dimmest, 0.0f) << name;
    EXPECT_LE(brightest - dimmest, 0.1f * dimmest) << name << ": " << sphere[0] << ' ' << sphere[1] << ' ' << sphere[2];
}

class FirstImage : public ::testing::Test {
protected:
    TempDir dir;
    ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};

    std::filesystem::path path(const std::string& name) const { return dir / name; }
    // The small render of a scene file into <stem>.png and <stem>.exr, with the extra environment.
    ProgramResult render(const std::filesystem::path& scene, const std::string& stem,
                         const std::map<std::string, std::string>& extra = {}) {
        auto environment = folder.environment();
        for (const auto& [name, value] : extra) environment[name] = value;
        return testsupport::runProgram(folder.program(),
                                       {scene.string(), "--target-node", "cornell", "--samples", "16", "--film-width",
                                        std::to_string(kSide), "--film-height", std::to_string(kSide), "-o",
                                        path(stem + ".png").string(), "--output-exr", path(stem + ".exr").string(),
                                        "--exit"},
                                       environment, 600);
    }
};

}  // namespace

TEST_F(FirstImageScene, LoadsFromAnyWorkingFolderAndItsPackageHoldsTheSameScene) {
    const std::string scene = loadAndDescribe(kScene);
    EXPECT_EQ(scene,
              "box polygons 19\n"
              "material green diffuse 0.14 0.45 0.091\n"
              "material light diffuse 0.78 0.78 0.78 emission power 20\n"
              "material red diffuse 0.63 0.065 0.05\n"
              "material white diffuse 0.725 0.71 0.68\n"
              "sphere 185.5 247.5 169 r 82.5\n"
              "camera 278 273 -800 to 278 273 0 fov 39.3 aperture 0\n"
              "film 512x512\n"
              "kernel " + std::to_string(NT_KERN_PATHTRACING) + " samples 64 diffuse depth 4\n"
              "exposure 1 response " + std::to_string(kSceneResponse) + " neutral 0 gamma 1\n");
    EXPECT_FALSE(manager.loadedFromPackage());
    EXPECT_EQ(loadAndDescribe(kPackage), scene);
    EXPECT_TRUE(manager.loadedFromPackage());
}

TEST_F(FirstImage, RenderIsLitUnderTheLightAndColouredByTheWalls) {
    const ProgramResult result = render(kScene, "box", {{"VELTRA_RENDER_SEED", "1"}});
    ASSERT_TRUE(result.exitedWith(0)) << "status " << result.status << "\n" << result.err;
    for (const char* name : {"box.png", "box.exr"}) {
        Picture picture;
        ASSERT_TRUE(decode(path(name), picture)) << name;
        checkBoxImage(picture, name);
        checkBrightestUnderTheLight(picture, name);
    }
}

// The files of equal renders are equal byte for byte, the EXR's apart from its metadata entry, which holds
// the render time and the project's path; the rest of that entry is equal too.
TEST_F(FirstImage, SameSeedGivesTheSameFilesOnAnyThreadCountAndFromThePackage) {
    struct Run {
        const char* stem;
        std::filesystem::path scene;
        const char* seed;
        const char* threads;
    } runs[] = {
        {"first", kScene, "11", "4"}, {"again", kScene, "11", "4"},     {"one", kScene, "11", "1"},
        {"other", kScene, "12", "4"}, {"packaged", kPackage, "11", "4"},
    };
    for (const Run& run : runs) {
        const ProgramResult result =
            render(run.scene, run.stem, {{"VELTRA_RENDER_SEED", run.seed}, {"VELTRA_CPU_THREADS", run.threads}});
        ASSERT_TRUE(result.exitedWith(0)) << run.stem << ": status " << result.status << "\n" << result.err;
    }
    auto png = [&](const char* stem) { return testsupport::readFileBytes(path(std::string(stem) + ".png")); };
    auto exr = [&](const char* stem) { return exrBytesWithoutMetadata(path(std::string(stem) + ".exr")); };
    ASSERT_FALSE(png("first").empty());
    ASSERT_FALSE(exr("first").empty()) << "not a complete EXR file";
    for (const char* stem : {"again", "one", "packaged"}) {
        EXPECT_TRUE(png(stem) == png("first")) << stem << ".png differs";
        EXPECT_TRUE(exr(stem) == exr("first")) << stem << ".exr differs";
    }
    EXPECT_FALSE(png("other") == png("first")) << "another seed";
    EXPECT_FALSE(exr("other") == exr("first")) << "another seed";

    const std::string metadata = exrMetadataWithout(path("first.exr"), {"renderTimeSeconds"});
    ASSERT_NE(metadata, "<missing>");
    boost::property_tree::ptree tree;
    ASSERT_TRUE(exrMetadata(path("first.exr"), tree));
    EXPECT_EQ(tree.get<std::string>("projectPath", "<missing>"), kScene.string());
    EXPECT_EQ(tree.get<std::string>("numSamples.beauty", "<missing>"), "16") << metadata;
    EXPECT_EQ(exrMetadataWithout(path("again.exr"), {"renderTimeSeconds"}), metadata);
    EXPECT_EQ(exrMetadataWithout(path("one.exr"), {"renderTimeSeconds"}), metadata);
    EXPECT_EQ(exrMetadataWithout(path("packaged.exr"), {"renderTimeSeconds", "projectPath"}),
              exrMetadataWithout(path("first.exr"), {"renderTimeSeconds", "projectPath"}));
}

TEST_F(FirstImage, UnwritableOutputFolderEndsWith100BeforeRendering) {
    testsupport::writeFileBytes(path("plain"), "a file, not a folder");
    struct Row {
        const char* name;
        std::filesystem::path folder;
    };
    std::vector<Row> rows = {{"folder is a file", path("plain")}, {"inside a file", path("plain") / "deeper"}};
    if (::geteuid() != 0) {  // permissions bind everyone but the superuser
        std::filesystem::create_directory(path("locked"));
        std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        rows.push_back({"read-only folder", path("locked")});
    }
    for (const Row& row : rows) {
        auto environment = folder.environment();
        const ProgramResult result = testsupport::runProgram(
            folder.program(),
            {kScene.string(), "--target-node", "cornell", "--samples", "16", "-o", (row.folder / "a.png").string(),
             "--output-exr", (row.folder / "a.exr").string(), "--exit", "-v"},
            environment, 120);
        EXPECT_TRUE(result.exitedWith(100)) << row.name << ": status " << result.status << "\n" << result.err;
        EXPECT_NE(result.err.find("its folder is not writable"), std::string::npos) << row.name << "\n" << result.err;
        EXPECT_FALSE(std::filesystem::exists(row.folder / "a.png")) << row.name;
        EXPECT_FALSE(std::filesystem::exists(row.folder / "a.exr")) << row.name;
    }
    if (std::filesystem::exists(path("locked")))
        std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    EXPECT_EQ(testsupport::readFileBytes(path("plain")), "a file, not a folder");
}

TEST_F(FirstImage, SceneCutInHalfEndsWith100AndLeavesTheEarlierImage) {
    const std::string text = testsupport::readFileBytes(kScene);
    ASSERT_GT(text.size(), 100u);
    testsupport::writeFileBytes(path("cut.vls"), text.substr(0, text.size() / 2));
    testsupport::writeFileBytes(path("box.png"), "an image of an earlier run");
    testsupport::writeFileBytes(path("box.exr"), "another image of an earlier run");
    const ProgramResult result = render(path("cut.vls"), "box");
    EXPECT_TRUE(result.exitedWith(100)) << "status " << result.status << "\n" << result.err;
    EXPECT_NE(result.err.find("Error parsing VeltraRender scene:"), std::string::npos) << result.err;
    EXPECT_EQ(testsupport::readFileBytes(path("box.png")), "an image of an earlier run");
    EXPECT_EQ(testsupport::readFileBytes(path("box.exr")), "another image of an earlier run");
}

namespace {

// The application started in the test process with the real device manager and the scene's render running.
class FirstImageExport : public startuptest::StartupTest {
protected:
    FirstImageExport() { factory.realDevices = true; }

    // Runs the message loop until the render target's latest result is finished.
    static bool waitForFinishedRender(int seconds) {
        return testsupport::runMessageLoopUntil(
            [] {
                RefPtr<TonemapResult> result = veltraApp.renderTarget->getTonemapResult();
                if (!result) return false;
                const RenderResultStatistics& statistics = result->statistics();
                // A pass the render does not hold counts as finished: both must be there.
                for (RenderPassId id : {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH})
                    if (statistics.maxSamplesPerPixel(id) == 0 || !statistics.finished(id)) return false;
                return true;
            },
            seconds * 1000);
    }
};

}  // namespace

TEST_F(FirstImageExport, BeautyAndZDepthOfTheRenderExportAsOneFileWithItsMetadataAndProject) {
    ASSERT_TRUE(start({kScene.string(), "--target-node", "cornell", "--samples", "16", "--film-width",
                       std::to_string(kSide), "--film-height", std::to_string(kSide)}))
        << error;
    ASSERT_NE(veltraApp.renderTarget, nullptr);
    auto* projects = dynamic_cast<ApplicationProjectManager*>(AppServices::projectManager());
    ASSERT_NE(projects, nullptr);
    Node* target = namedNode(*projects->applicationProject()->rootGraph(), "cornell");
    Node* passes = input(target, P_RENDER_PASSES);
    ASSERT_NE(passes, nullptr);
    passes->pin(P_RENDER_PASS_Z_DEPTH)->setBool(true, 3, false);  // a level that evaluates the node
    AppServices::changeManager()->notifyUpdate();
    ASSERT_TRUE(waitForFinishedRender(600));

    TempDir out;
    const std::string file = (out.path() / "cornell.exr").string();
    RenderTargetExportSource source(*veltraApp.renderTarget);
    MultiLayerExrExporter exporter(source, {{RENDER_PASS_BEAUTY, nullptr}, {RENDER_PASS_Z_DEPTH, nullptr}},
                                   FileName(file), false, 4, false, {}, true, false);
    ASSERT_TRUE(exporter.exportPasses());

    const std::string header = testsupport::runTool("exrheader '" + file + "'");
    for (const std::string& channel : {std::string("R"), std::string("G"), std::string("B")})
        EXPECT_NE(header.find("    " + channel + ", 32-bit floating-point"), std::string::npos) << channel << "\n" << header;
    EXPECT_NE(header.find("    " + exportPassName(RENDER_PASS_Z_DEPTH) + "."), std::string::npos) << header;
    EXPECT_NE(header.find("veltra (type string)"), std::string::npos) << header;

    Imf::InputFile exr(file.c_str());
    const auto* attribute = exr.header().findTypedAttribute<Imf::StringAttribute>("veltra");
    ASSERT_NE(attribute, nullptr);
    boost::property_tree::ptree metadata;
    std::istringstream json(attribute->value());
    boost::property_tree::read_json(json, metadata);
    EXPECT_EQ(metadata.get<std::string>("numSamples.beauty", "<missing>"), "16") << attribute->value();

    std::vector<CompositingLayer> layers;
    ASSERT_TRUE(readCompositingProject((out.path() / "cornell.vlprj").string(), layers));
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].source, "cornell.exr");
}
