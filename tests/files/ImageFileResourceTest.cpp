// Image file resources: encoding and decoding the pixels, the loader's sharing by kind, failures, embedded
// resources, filling image nodes from memory and the preview scene's images.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "FileTestHelpers.h"
#include "SceneFixture.h"
#include "files/ImageFileResource.h"
#include "foundation/FileData.h"
#include "foundation/ImageType.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"
#include "nodetypes/services/FileLoaders.h"
#include "nodetypes/services/ResourceRecords.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;

using filetest::plainFile;

// Exercises image resources mostly by round trips: setPixels fills the settings of an embedded
// resource, encoded saves it to bytes, and those bytes come back through a plain file, a package
// entry, a memory buffer or a resource record. bufferOf then reads the loaded pixels for
// comparison with the source array. The inputs come from the save path itself, so a broken save
// shows up in several tests at once. Other tests look at sharing by name and kind, at input that
// gives no image and at the logged errors.
std::vector<unsigned char> bufferOf(const AttributeSet& attributes) {
    // A null array becomes an empty vector, so a resource without pixels can be compared like one
    // with them.
    const auto array = attributes.attribute(A_BUFFER).getByteArray();
    return array ? std::vector<unsigned char>(array->begin(), array->end()) : std::vector<unsigned char>();
}

// count is in bytes and is not compared with size here, which lets a test claim more pixels than
// it supplies.
void setPixels(AttributeSet& attributes, ImageType type, Vec2<int> size, const void* bytes, size_t count) {
    attributes.attribute(A_TYPE).setInt(type);
    attributes.attribute(A_SIZE).setInt2(size);
    attributes.attribute(A_BUFFER)
        .setByteArray(makeRef<ConstRefArray<unsigned char>>(static_cast<const unsigned char*>(bytes), count));
}

// The file an embedded resource of these pixels saves.
std::string encoded(ImageType type, Vec2<int> size, const void* bytes, size_t count) {
    const FileDataRef<FileImage> image = createEmbeddedImageFile("rgba");
    setPixels(*image->settings(), type, size, bytes, count);
    std::ostringstream out;
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed
    // save the test is marked failed and the caller still gets whatever reached the stream.
    EXPECT_TRUE(image->save(out, nullptr, nullptr));
    return out.str();
}

// 2 x 2 LDR_RGBA, bottom row first: every pixel different, so a flipped or mirrored image shows.
const unsigned char kPixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};

TEST(ImageFileResourceTest, SavedImagesLoadBackWithTheSamePixels) {
    TempDir dir;
    writeFileBytes(dir / "ldr.png", encoded(LDR_RGBA, {2, 2}, kPixels, sizeof kPixels));
    const FileDataRef<FileImage> ldr = loadImageFile(plainFile(dir / "ldr.png"), false, nullptr);
    ASSERT_TRUE(ldr);
    const AttributeSet& a = *ldr->settings();
    EXPECT_EQ(a.attribute(A_TYPE).getInt(), LDR_RGBA);
    EXPECT_EQ(a.attribute(A_SIZE).getInt2(), (Vec2<int>{2, 2}));
    EXPECT_TRUE(a.attribute(A_CAN_WRAP_X).getBool());
    EXPECT_FALSE(std::string(a.attribute(A_SOURCE_INFO).getString()).empty());
    EXPECT_EQ(bufferOf(a), std::vector<unsigned char>(kPixels, kPixels + 16));

    // HDR pixels are saved as OpenEXR and keep their values.
    const float hdr[8] = {0.5f, 2.0f, 16.0f, 1.0f, -1.0f, 0.25f, 0.0f, 0.5f};
    // The values include one above 1 and one below 0, so clamping would show. All eight are exact
    // in 16-bit as well as 32-bit floats, so the bytewise comparison below does not depend on the
    // precision stored in the file.
    const std::string exr = encoded(HDR_RGBA, {2, 1}, hdr, sizeof hdr);
    ASSERT_GE(exr.size(), 4u);
    // OpenEXR files start with the magic bytes 76 2f 31 01, so the first byte tells the format
    // apart from PNG, which starts with 89.
    EXPECT_EQ(static_cast<unsigned char>(exr[0]), 0x76);
    writeFileBytes(dir / "hdr.exr", exr);
    const FileDataRef<FileImage> loaded = loadImageFile(plainFile(dir / "hdr.exr"), false, nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->settings()->attribute(A_TYPE).getInt(), HDR_RGBA);
    std::vector<unsigned char> bytes = bufferOf(*loaded->settings());
    ASSERT_EQ(bytes.size(), sizeof hdr);
    EXPECT_EQ(std::memcmp(bytes.data(), hdr, sizeof hdr), 0);
}

TEST(ImageFileResourceTest, ColourAndGreyscaleOfOneFileAreTwoSharedResources) {
    TempDir dir;
    writeFileBytes(dir / "a.png", encoded(LDR_RGBA, {2, 2}, kPixels, sizeof kPixels));
    const PackagedFileName name = plainFile(dir / "a.png");
    const FileDataRef<FileImage> colour = loadImageFile(name, false, nullptr);
    const FileDataRef<FileImage> grey = loadImageFile(name, true, nullptr);
    ASSERT_TRUE(colour && grey);
    EXPECT_NE(colour.get(), grey.get());
    EXPECT_EQ(colour->kind(), "rgba");
    EXPECT_EQ(grey->kind(), "mono");
    EXPECT_EQ(grey->settings()->attribute(A_TYPE).getInt(), LDR_MONO);
    // One byte for each of the 2 x 2 pixels, against 16 bytes for the colour version.
    EXPECT_EQ(bufferOf(*grey->settings()).size(), 4u);
    // The kind is part of the lookup: one file name leads to two registered resources, and neither
    // load displaced the other.
    EXPECT_EQ(FileData::find(name, "rgba").get(), colour.get());
    EXPECT_EQ(FileData::find(name, "mono").get(), grey.get());
    // Without settings a registered resource is shared; with settings a fresh one replaces it.
    EXPECT_EQ(loadImageFile(name, false, nullptr).get(), colour.get());
    // colour still holds the first resource here, so its address cannot be reused and the pointer
    // comparison below really tells old from new.
    const FileDataRef<FileImage> reloaded = loadImageFile(name, false, colour->settings());
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded.get(), colour.get());
    EXPECT_EQ(FileData::find(name, "rgba").get(), reloaded.get());
}

TEST(ImageFileResourceTest, PackagedImagesAreReadFromTheirEntry) {
    TempDir dir;
    const std::string png = encoded(LDR_RGBA, {2, 2}, kPixels, sizeof kPixels);
    const FileName packagePath((dir / "scene.tarq").string());
    {
        RefPtr<TarqPackage> package = TarqPackage::open(packagePath, Package::WRITE, false);
        ASSERT_TRUE(package);
        ASSERT_TRUE(package->writeFile(FileName("assets/a.png"), png.data(), png.size()));
        // The package is closed, and its reference dropped at the end of the block, before the
        // loader opens the same file by name.
        ASSERT_TRUE(package->close());
    }
    const FileDataRef<FileImage> image =
        loadImageFile(PackagedFileName(FileName("assets/a.png"), packagePath), false, nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(bufferOf(*image->settings()), std::vector<unsigned char>(kPixels, kPixels + 16));
    // Two different misses: here the package exists but has no such entry, in the next check the
    // package file itself is absent. Both give a null reference.
    EXPECT_FALSE(loadImageFile(PackagedFileName(FileName("assets/b.png"), packagePath), false, nullptr));
    EXPECT_FALSE(loadImageFile(PackagedFileName(FileName("assets/a.png"), FileName((dir / "none.tarq").string())),
                               false, nullptr));
}

TEST(ImageFileResourceTest, LightProfilesLoadAsDistributionImages) {
    TempDir dir;
    writeFileBytes(dir / "lamp.ies",
                   "IESNA:LM-63-2002\r\nTILT=NONE\r\n1 -1 1 3 1 1 1 0.5 0.5 0.1\r\n1.0 1 100\r\n0 45 90\r\n0\r\n"
                   "100 80 10\r\n");
    const FileDataRef<FileImage> mono = loadImageFile(plainFile(dir / "lamp.ies"), true, nullptr);
    ASSERT_TRUE(mono);
    const AttributeSet& m = *mono->settings();
    EXPECT_EQ(m.attribute(A_TYPE).getInt(), HDR_MONO);
    EXPECT_TRUE(m.attribute(A_CAN_WRAP_X).getBool());
    // The profile wraps in x but not in y, unlike the PNG above, whose wrap flag is checked in x
    // only.
    EXPECT_FALSE(m.attribute(A_CAN_WRAP_Y).getBool());
    const Vec2<int> size = m.attribute(A_SIZE).getInt2();
    // HDR_MONO takes one 4-byte float per pixel. The test takes the size from the resource, so it
    // does not fix the resolution of the distribution image.
    EXPECT_EQ(bufferOf(m).size(), size_t(size.x) * size.y * 4);

    const FileDataRef<FileImage> colour = loadImageFile(plainFile(dir / "lamp.ies"), false, nullptr);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->settings()->attribute(A_TYPE).getInt(), HDR_RGBA);
    const std::vector<unsigned char> rgba = bufferOf(*colour->settings());
    // Four floats per pixel instead of one, so the same profile at the same resolution takes four
    // times the bytes.
    ASSERT_EQ(rgba.size(), bufferOf(m).size() * 4);
    float alpha = 0.0f;
    // Offset 12 is the fourth float of the first pixel, its alpha. memcpy reads it without
    // treating the byte buffer as floats.
    std::memcpy(&alpha, rgba.data() + 12, 4);
    EXPECT_EQ(alpha, 1.0f);
}

TEST(ImageFileResourceTest, FilesThatDoNotGiveAnImageLoadNothing) {
    TempDir dir;
    writeFileBytes(dir / "text.png", "this is no image");
    LogCapture log;
    EXPECT_FALSE(loadImageFile(plainFile(dir / "text.png"), false, nullptr));
    // A failed load must leave no entry behind, or a later load without settings could be handed
    // the broken resource.
    EXPECT_FALSE(FileData::isRegistered(plainFile(dir / "text.png"), "rgba"));
    EXPECT_FALSE(loadImageFile(plainFile(dir / "missing.png"), false, nullptr));
    // Drops the messages of the two loads above, so the one expected next can only come from the
    // relative name.
    log.clear();
    EXPECT_FALSE(loadImageFile(PackagedFileName(FileName("relative.png"), FileName()), false, nullptr));
    EXPECT_TRUE(log.contains("FileName::toJuceFile() can be called only on absolute file names"))
        << ::testing::PrintToString(log.lines());
}

TEST(ImageFileResourceTest, SaveFailuresAreLoggedWithTheResourceName) {
    const FileDataRef<FileImage> empty = createEmbeddedImageFile("rgba");
    EXPECT_FALSE(empty->isValid());
    LogCapture log;
    std::ostringstream out;
    EXPECT_FALSE(empty->save(out, nullptr, nullptr));
    // The quotes are empty because an embedded resource has an empty file name.
    EXPECT_TRUE(log.contains("failed to create image file \"\"")) << ::testing::PrintToString(log.lines());

    // Pixels fewer than the size claims are not read past.
    setPixels(*empty->settings(), LDR_RGBA, {4, 4}, kPixels, sizeof kPixels);
    // 4 x 4 pixels of 4 bytes need 64 bytes and the buffer holds 16, so save reports failure.
    EXPECT_FALSE(empty->save(out, nullptr, nullptr));

    // With 2 x 2 the size matches the 16 bytes again, so encoding can succeed and the stream is
    // the part that fails.
    setPixels(*empty->settings(), LDR_RGBA, {2, 2}, kPixels, sizeof kPixels);
    std::ostringstream broken;
    // Set before the save, so every write to the stream fails. This leads to the streaming message
    // rather than the creation message above.
    broken.setstate(std::ios::badbit);
    log.clear();
    EXPECT_FALSE(empty->save(broken, nullptr, nullptr));
    EXPECT_TRUE(log.contains("failed to stream image file \"\"")) << ::testing::PrintToString(log.lines());
}

TEST(ImageFileResourceTest, EmbeddedResourcesAreEmptyUnregisteredAndOfTheirKind) {
    const FileDataRef<FileImage> mono = createEmbeddedImageFile("mono");
    const FileDataRef<FileImage> rgba = createEmbeddedImageFile("rgba");
    ASSERT_TRUE(mono && rgba);
    EXPECT_EQ(mono->kind(), "mono");
    EXPECT_EQ(rgba->kind(), "rgba");
    // The static_cast relies on createEmbeddedImageFile returning an ImageFileResource. The number
    // 1 belongs to "mono" here, and 2 maps to "rgba" in the last check.
    EXPECT_EQ(static_cast<ImageFileResource*>(mono.get())->requestedKind(), 1);
    EXPECT_TRUE(mono->name().file.isEmpty());
    EXPECT_FALSE(FileData::isRegistered(mono->name(), "mono"));
    EXPECT_EQ(ImageFileResource::kindName(2), "rgba");
}

class ImageNodeFromMemoryTest : public nodetypes_test::SceneTest {};

TEST_F(ImageNodeFromMemoryTest, TheNodeTakesTheDecodedPixelsAndBadBytesChangeNothing) {
    Node* image = add(NT_TEX_IMAGE);
    const std::string png = encoded(LDR_RGBA, {2, 2}, kPixels, sizeof kPixels);
    // Clears the flags left from creating the node, so that dirty() at the end speaks for changes
    // made after this point.
    image->attributes().clearChangedFlags();
    // The length is passed separately: 7 is the number of characters in the text, without its
    // terminator.
    EXPECT_FALSE(setImageNodeFromMemory(*image, "garbage", 7));
    EXPECT_TRUE(bufferOf(image->attributes()).empty());

    ASSERT_TRUE(setImageNodeFromMemory(*image, png.data(), png.size()));
    EXPECT_EQ(bufferOf(image->attributes()), std::vector<unsigned char>(kPixels, kPixels + 16));
    EXPECT_EQ(image->attributes().attribute(A_SIZE).getInt2(), (Vec2<int>{2, 2}));
    EXPECT_TRUE(image->attributes().dirty());
}

// Records holding an image file for the floor and nothing for the logo.
class ImageRecords : public ResourceRecordSource {
public:
    std::map<uint32_t, std::vector<uint8_t>> records;
    // An unknown record gives an empty vector instead of an error. find is used because operator[]
    // would insert an entry and cannot be called in a const method.
    std::vector<uint8_t> binaryResource(uint32_t record) const override {
        const auto entry = records.find(record);
        return entry != records.end() ? entry->second : std::vector<uint8_t>{};
    }
};

TEST_F(ImageNodeFromMemoryTest, ThePreviewSceneShowsTheImageOfItsRecord) {
    ImageRecords records;
    const std::string png = encoded(LDR_RGBA, {2, 2}, kPixels, sizeof kPixels);
    records.records[RECORD_FLOOR_IMAGE].assign(png.begin(), png.end());
    // The source is installed before the graph is constructed, so it is in place whenever the
    // graph asks for a record. The returned value is the source to put back at the end.
    ResourceRecordSource* before = ResourceRecords::setSource(&records);
    {
        PreviewSettingsGraph graph;
        Node* mesh = graph.materialBallMesh();
        ASSERT_NE(mesh, nullptr);
        // Walks from the mesh's slot pin to the connected material and from its diffuse pin to the
        // texture node. The result is null if either connection is missing.
        const auto textureOf = [&](const char* slot) {
            Node* material = mesh->pin(std::string(slot))->inputNode();
            return material != nullptr ? material->pin(P_DIFFUSE)->inputNode() : nullptr;
        };
        ASSERT_NE(textureOf("floor"), nullptr);
        EXPECT_EQ(bufferOf(textureOf("floor")->attributes()), std::vector<unsigned char>(kPixels, kPixels + 16));
        ASSERT_NE(textureOf("logo"), nullptr);
        // The logo has no record, so its texture node exists and is connected but holds no pixels.
        EXPECT_TRUE(bufferOf(textureOf("logo")->attributes()).empty());
    }
    ResourceRecords::setSource(before);
}

}  // namespace
