// Image textures: the opcode by node and image type, the unusable images and their messages, one image per
// pixel array shared by its textures, the wrap flags, the flag word and the rebuild of both image tables.
#include <vector>

#include "ShaderFixture.h"
#include "foundation/ImageType.h"
#include "testsupport/LogCapture.h"

namespace shaders_test {
namespace {

class ImageTextureTest : public ShaderTest {
protected:
    // Each call makes an array of its own. Textures share an image only if they are given the same
    // array, so equal contents alone don't count.
    static RefPtr<ConstRefArray<unsigned char>> pixels(size_t bytes) {
        const std::vector<unsigned char> zeros(bytes, 0);
        return makeRef<ConstRefArray<unsigned char>>(zeros.data(), bytes);
    }
    static void setImage(Node* node, const RefPtr<ConstRefArray<unsigned char>>& buffer, int width, int height,
                         ImageType type) {
        AttributeSet& a = node->attributes();
        a.attribute(A_BUFFER).setByteArray(buffer);
        a.attribute(A_SIZE).setInt2({width, height});
        a.attribute(A_TYPE).setInt(type);
        // Both wrap flags start out true, so a test can see the compile clear them.
        a.attribute(A_CAN_WRAP_X).setBool(true);
        a.attribute(A_CAN_WRAP_Y).setBool(true);
    }
    Node* makeImage(NodeType type, ImageType imageType, int width = 2, int height = 2) {
        Node* node = make(type);
        // The buffer is sized from the type's bytes per pixel, because an image whose buffer
        // doesn't fit its size is rejected.
        setImage(node, pixels(size_t(width) * height * imageTypeInfo(imageType).bytesPerPixel), width, height,
                 imageType);
        return node;
    }
};

TEST_F(ImageTextureTest, OpcodesOfTheSixValidPairs) {
    struct Case {
        NodeType node;
        ImageType image;
        uint16_t opcode;
    };
    // The node type picks the pair of opcodes and the image type the member: LDR is even, HDR the
    // odd one after it.
    for (const Case c : {Case{NT_TEX_IMAGE, LDR_RGBA, 200}, Case{NT_TEX_IMAGE, HDR_RGBA, 201},
                         Case{NT_TEX_FLOATIMAGE, LDR_MONO, 202}, Case{NT_TEX_FLOATIMAGE, HDR_MONO, 203},
                         Case{NT_TEX_ALPHAIMAGE, LDR_RGBA, 204}, Case{NT_TEX_ALPHAIMAGE, HDR_RGBA, 205}}) {
        testsupport::LogCapture log;
        // All cases compile into one system, so the link of this case is found at the count taken
        // before it.
        const size_t links = system->imageLinks().size();
        // Width and height differ so that swapped size words would show.
        const uint16_t n = compile(makeImage(c.node, c.image, 3, 5));
        EXPECT_EQ(word(n, 0), c.opcode);
        EXPECT_EQ(word(n, 1), kNone);
        EXPECT_EQ(word(n, 6), 3);
        EXPECT_EQ(word(n, 7), 5);
        ASSERT_EQ(system->imageLinks().size(), links + 1);
        EXPECT_EQ(system->imageLinks()[links].nodeIndex, n);
        EXPECT_EQ(log.lines(), std::vector<std::string>{}) << c.opcode;
    }
}

TEST_F(ImageTextureTest, UnusableImagesCompileAsHdrOfSizeZeroWithoutLink) {
    struct Case {
        NodeType node;
        ImageType image;
        int width, height;
        size_t bytes;
        const char* message;  // null: no message
    };
    for (const Case c : {
             // The first three cases pair a node with an image type it doesn't take. The fourth is
             // one byte short of 256 x 256 x 16 = 1048576. An image with a zero side or without
             // bytes counts as not set and logs nothing.
             Case{NT_TEX_IMAGE, LDR_MONO, 2, 2, 4, "Invalid image type 1 for node type NT_TEX_IMAGE"},
             Case{NT_TEX_FLOATIMAGE, LDR_RGBA, 2, 2, 16, "Invalid image type 0 for node type NT_TEX_FLOATIMAGE"},
             Case{NT_TEX_ALPHAIMAGE, LDR_MONO_ALPHA, 2, 2, 8, "Invalid image type 4 for node type NT_TEX_ALPHAIMAGE"},
             Case{NT_TEX_IMAGE, HDR_RGBA, 256, 256, 1048575, "Image type and image size don't match image buffer size"},
             Case{NT_TEX_IMAGE, LDR_RGBA, 0, 4, 16, nullptr},
             Case{NT_TEX_IMAGE, LDR_RGBA, 4, 4, 0, nullptr},
             Case{NT_TEX_FLOATIMAGE, LDR_MONO, 65536, 1, 65536, "Image size 65536 x 1 of"},
             Case{NT_TEX_FLOATIMAGE, LDR_MONO, -2, -2, 16, "Image size -2 x -2 of"},
         }) {
        Node* node = make(c.node);
        setImage(node, pixels(c.bytes), c.width, c.height, c.image);
        testsupport::LogCapture log;
        const size_t links = system->imageLinks().size();
        const uint16_t n = compile(node);
        // The fallback opcode is the same for each node type; the zero size in words 6 and 7 is
        // what marks the image as unusable.
        EXPECT_EQ(word(n, 0), OP_IMAGE_HDR_RGBA) << c.width;
        EXPECT_EQ(word(n, 6), 0);
        EXPECT_EQ(word(n, 7), 0);
        EXPECT_EQ(system->imageLinks().size(), links);
        if (c.message != nullptr) {
            EXPECT_TRUE(log.contains(c.message)) << c.message;
        } else {
            EXPECT_EQ(log.lines(), std::vector<std::string>{});
        }
    }
    // One byte more than the short buffer above is accepted.
    Node* exact = make(NT_TEX_IMAGE);
    setImage(exact, pixels(1048576), 256, 256, HDR_RGBA);
    EXPECT_EQ(word(compile(exact), 0), OP_IMAGE_HDR_RGBA);
    // The opcode would be the same for a rejected image, so the width is what proves that this one
    // was accepted.
    EXPECT_EQ(word(entryIndex(exact), 6), 256);
}

TEST_F(ImageTextureTest, TexturesOnOneBufferShareAnImageAndClampOnOneClearsBothWrapFlags) {
    const auto buffer = pixels(16);
    Node* a = make(NT_TEX_IMAGE);
    Node* b = make(NT_TEX_IMAGE);
    setImage(a, buffer, 2, 2, LDR_RGBA);
    setImage(b, buffer, 2, 2, LDR_RGBA);
    // Both projections are disconnected, so the border mode is the only difference between the two
    // textures.
    connect(a, P_PROJECTION, nullptr);
    connect(b, P_PROJECTION, nullptr);
    setInt(b, P_BORDER_MODE, 3, 0);
    // Compiled alone, a keeps its wrap flags; the checks after the second compile then show that b
    // changed them.
    const uint16_t na = compile(a);
    ASSERT_EQ(system->images().size(), 1u);
    EXPECT_TRUE(system->images()[0].canWrapX);
    const uint16_t nb = compile(b);
    ASSERT_EQ(system->images().size(), 1u);
    ASSERT_EQ(system->imageLinks().size(), 2u);
    // A link pairs a node's entry index with an image index; both textures point to image 0.
    EXPECT_EQ(system->imageLinks()[0], (ImageLink{na, 0}));
    EXPECT_EQ(system->imageLinks()[1], (ImageLink{nb, 0}));
    EXPECT_EQ(system->images()[0].pixels.get(), buffer.get());
    // The flags belong to the shared image and not to a texture, so one texture that can't wrap
    // turns wrapping off for the other one too.
    EXPECT_FALSE(system->images()[0].canWrapX);
    EXPECT_FALSE(system->images()[0].canWrapY);
    EXPECT_EQ(word(na, 6), word(nb, 6));
}

TEST_F(ImageTextureTest, SphericalProjectionWithUnmovedVClearsVerticalWrapOnly) {
    struct Case {
        NodeType projection;
        float ty;
        bool wrapY;
    };
    for (const Case c : {Case{NT_PROJ_SPHERICAL, 0.5f, true}, Case{NT_PROJ_SPHERICAL, 0.0f, false},
                         Case{NT_PROJ_CYLINDRICAL, 0.0f, true}}) {
        Node* image = makeImage(NT_TEX_IMAGE, LDR_RGBA);
        connect(image, P_PROJECTION, make(c.projection));
        // The last column of the matrix is the shift, so ty moves v. A spherical projection loses
        // vertical wrap only while v is not shifted; the cylindrical one keeps it even then.
        connect(image, P_TRANSFORM, makeTransform({{{1, 0, 0, 0}, {0, 1, 0, c.ty}, {0, 0, 1, 0}}}));
        compile(image);
        // Each case has its own pixel array and so adds an image; the newest is the last.
        const ShaderImage& shown = system->images()[system->images().size() - 1];
        EXPECT_TRUE(shown.canWrapX) << c.ty;
        EXPECT_EQ(shown.canWrapY, c.wrapY) << c.ty;
    }
}

TEST_F(ImageTextureTest, FlagWordHoldsBorderModeAndInvert) {
    struct Case {
        bool invert;
        int mode;
        uint16_t word5;
    };
    // The border mode sits in the low bits and invert is 0x100, so invert with mode 4 gives 0x104.
    for (const Case c : {Case{true, 4, 0x104}, Case{false, 0, 0}, Case{false, 2, 2}, Case{true, 0, 0x100}}) {
        Node* image = makeImage(NT_TEX_IMAGE, LDR_RGBA);
        setBool(image, P_INVERT, c.invert, 0);
        setInt(image, P_BORDER_MODE, c.mode, 0);
        EXPECT_EQ(word(compile(image), 5), c.word5) << c.invert << c.mode;
    }
}

TEST_F(ImageTextureTest, EditRebuildsBothTablesInListOrderAndLeavesTheOtherWordsAlone) {
    Node* a = makeImage(NT_TEX_IMAGE, LDR_RGBA, 2, 2);
    Node* b = makeImage(NT_TEX_FLOATIMAGE, HDR_MONO, 4, 8);
    const uint16_t na = compile(a);
    const uint16_t nb = compile(b);
    const ShaderNode before = element(na);
    // The snapshot is taken before the edit, while there are still two images.
    ShaderSystemData held;
    system->fillShaderSystemData(held);

    // b's pixels are replaced by a's: both now show one image.
    setImage(b, a->attributes().attribute(A_BUFFER).getByteArray(), 2, 2, HDR_MONO);
    setBool(a, P_INVERT, true);
    // The new array has 16 bytes, which fits 2 x 2 pixels both as LDR_RGBA and as HDR_MONO, so
    // both textures stay usable while showing the same pixels.
    system->update(2);
    ASSERT_EQ(system->imageLinks().size(), 2u);
    // The links follow the order in which the textures were compiled, not the order of the edits.
    EXPECT_EQ(system->imageLinks()[0], (ImageLink{na, 0}));
    EXPECT_EQ(system->imageLinks()[1], (ImageLink{nb, 0}));
    // The image that only b used is dropped, so the table shrinks from 2 to 1.
    EXPECT_EQ(system->images().size(), 1u);
    EXPECT_EQ(word(nb, 6), 2);
    EXPECT_EQ(word(nb, 7), 2);
    // Words 2 to 4 have nothing to do with the image, so the rebuild must leave them as compiled;
    // invert shows up in word 5 alone.
    for (int w = 2; w < 5; ++w) EXPECT_EQ(word(na, w), before.words[w]) << w;
    EXPECT_EQ(word(na, 5), 0x100);
    // The snapshot keeps the tables it was given.
    EXPECT_EQ(held.images.table->size(), 2u);
    // The stamp takes the number passed to update(), which tells a holder of an older table that
    // it has changed.
    EXPECT_EQ(system->images().stamp(), 2u);
}

}  // namespace
}  // namespace shaders_test
