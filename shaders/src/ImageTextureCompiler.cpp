// Image texture compilation: one entry per image texture node (opcode by node and image type, power, gamma,
// projection, border mode and invert bits, size), one ShaderImage per distinct pixel array and one ImageLink
// per compiled entry. The two image tables are rebuilt together whenever a compiled image texture changes.
#include "foundation/ImageType.h"
#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/TypeRegistry.h"
#include "shaders/ShaderSystem.h"

namespace Veltra {

namespace {

// The opcode of an image type on a node type; kNoShaderIndex for a combination the kernels can't read.
uint16_t imageOpcode(NodeType node, int32_t image) {
    switch (node) {
        // Colour and alpha image nodes accept only the RGBA types and float image nodes only the
        // mono ones. A mismatch, such as LDR_MONO on NT_TEX_IMAGE, breaks out of the switch to
        // kNoShaderIndex, which addShaderImage logs and rejects.
        case NT_TEX_IMAGE:
            if (image == LDR_RGBA) return OP_IMAGE_LDR_RGBA;
            if (image == HDR_RGBA) return OP_IMAGE_HDR_RGBA;
            break;
        case NT_TEX_FLOATIMAGE:
            if (image == LDR_MONO) return OP_FLOAT_IMAGE_LDR_MONO;
            if (image == HDR_MONO) return OP_FLOAT_IMAGE_HDR_MONO;
            break;
        case NT_TEX_ALPHAIMAGE:
            if (image == LDR_RGBA) return OP_ALPHA_IMAGE_LDR_RGBA;
            if (image == HDR_RGBA) return OP_ALPHA_IMAGE_HDR_RGBA;
            break;
        default: break;
    }
    return kNoShaderIndex;
}

// The largest side a 16-bit entry word can hold: 65535 fits, while 65536 would be cast to 0 in
// words 6 and 7.
constexpr int32_t kMaxImageSide = 0xFFFF;

}  // namespace

// Finds or appends the image of one texture node. Both outputs start as kNoShaderIndex and are set
// only on the success path at the end, so a caller that gets false must supply its own opcode and
// size.
bool ShaderSystem::addShaderImage(NodeItem& item, uint16_t& imageIndex, uint16_t& opcode) {
    imageIndex = kNoShaderIndex;
    opcode = kNoShaderIndex;
    const AttributeSet& attributes = item.attributes();
    const int32_t type = attributes.attribute(A_TYPE).getInt();
    const uint32_t bytesPerPixel = imageTypeInfo(static_cast<ImageType>(type)).bytesPerPixel;
    ShaderImage candidate;
    candidate.pixels = attributes.attribute(A_BUFFER).getByteArray();
    candidate.size = attributes.attribute(A_SIZE).getInt2();
    candidate.type = type;
    candidate.canWrapX = attributes.attribute(A_CAN_WRAP_X).getBool();
    candidate.canWrapY = attributes.attribute(A_CAN_WRAP_Y).getBool();
    const int32_t width = candidate.size.x;
    const int32_t height = candidate.size.y;
    // A node without pixels or with a zero side is simply not loaded yet or left empty, so it
    // fails without a log message, unlike the checks further down.
    if (!candidate.pixels || candidate.pixels->empty() || width == 0 || height == 0) return false;
    // Entry words 6 and 7 hold the size in 16 bits: larger (or negative) sizes can't be shown.
    if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide) {
        logError("Image size %d x %d of \"%s\" is outside 1 to 65535 pixels", width, height, item.name().c_str());
        return false;
    }
    // The factors are widened to 64 bits before multiplying: 65535 x 65535 pixels at 4 bytes is
    // about 17 billion, beyond 32 bits. Only a buffer that is too short is rejected; surplus bytes
    // are accepted.
    const uint64_t needed = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytesPerPixel;
    if (static_cast<uint64_t>(candidate.pixels->size()) < needed) {
        logError("Image type and image size don't match image buffer size");
        return false;
    }
    // An item that isn't a node becomes NT_UNKNOWN, for which imageOpcode has no case. It is
    // therefore turned away here, before the asNode() call further down, and before the image
    // takes a slot in the table.
    const NodeType nodeType = item.isNode() ? item.asNode().type() : NT_UNKNOWN;
    RefVector<ShaderImage>& images = images_.writable();
    const uint16_t chosen = imageOpcode(nodeType, type);
    if (chosen == kNoShaderIndex) {
        logError("Invalid image type %d for node type %s", type, TypeRegistry::instance().nodeTypeName(nodeType));
        return false;
    }
    uint16_t index = kNoShaderIndex;
    // Images are matched by the address of the pixel array, not by content: textures sharing one
    // array share one ShaderImage, while equal pixels in two arrays make two.
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].pixels.get() == candidate.pixels.get()) {
            index = static_cast<uint16_t>(i);
            break;
        }
    }
    if (index == kNoShaderIndex) {
        FileDataRef<> resource = item.fileData();
        // The cast yields null when the item's file resource isn't a FileImage; the image is then
        // appended with its pixels but no file image.
        candidate.fileImage = FileDataRef<FileImage>(dynamic_cast<FileImage*>(resource.get()));
        index = images_.append(candidate, &item);
        if (index == kNoShaderIndex) return false;
    }
    // Fetched again by index because the append above may have added the element. The steps below
    // only clear wrap flags, never set them; their starting values come from the attributes at the
    // time the image was appended.
    ShaderImage& image = images_.writable()[index];
    Node& node = item.asNode();
    if (orNull(node.pin(P_BORDER_MODE)).getInt() != 0) image.canWrapX = image.canWrapY = false;
    const Node* projection = orNull(node.pin(P_PROJECTION)).inputNode();
    if (projection != nullptr && projection->type() == NT_PROJ_SPHERICAL) {
        // Spherically mapped with v neither scaled nor moved, the image's top and bottom rows are the poles.
        const Matrix<float> transform = orNull(node.pin(P_TRANSFORM)).getMatrix();
        // Row 1 produces v, so (0, 1, 0, 0) means v is passed through unchanged. A v scale of 2
        // makes row[1] 2, fails the test and leaves canWrapY as it was.
        const float* row = transform.m[1];
        if (row[0] == 0.0f && row[1] == 1.0f && row[2] == 0.0f && row[3] == 0.0f) image.canWrapY = false;
    }
    imageIndex = index;
    opcode = chosen;
    return true;
}

// Fills all eight words of a texture's entry. If the image can't be used, the entry is still
// complete: it gets the HDR RGBA opcode, a size of 0 x 0 and no image link.
void ShaderSystem::compileImageTexture(ShaderEntry& entry) {
    const uint16_t i = entry.index;
    NodeItem& item = *entry.item;
    Node& node = item.asNode();
    uint16_t imageIndex;
    uint16_t opcode;
    Vec2<int> size{0, 0};
    if (addShaderImage(item, imageIndex, opcode)) {
        imageLinks_.append({i, imageIndex}, &item);
        size = images_[imageIndex].size;
    } else {
        opcode = OP_IMAGE_HDR_RGBA;
    }
    // Listed even when the image was rejected, so that a later rebuild tries it again once the
    // node has usable pixels.
    imageItems_.push_back(&item);
    setNodeWord(i, 0, opcode);
    setNodeWord(i, 1, kNoShaderIndex);
    setNodeWord(i, 2, compileNode(&entry, pinInput(pinOf(node, P_POWER)), defaults_.texture));
    setNodeWord(i, 3, addFloatValue(pinInput(pinOf(node, P_GAMMA)), defaults_.gamma));
    setNodeWord(i, 4, compileProjection(entry, P_PROJECTION, 2));
    // Cleared before the two bindPinBits calls, which share this word through separate masks;
    // clearing it afterwards would lose their bits.
    setNodeWord(i, 5, 0);
    bindPinBits(entry, 5, P_INVERT, IMAGE_FLAG_INVERT);
    bindPinBits(entry, 5, P_BORDER_MODE, IMAGE_BORDER_MODE_MASK);
    setNodeWord(i, 6, static_cast<uint16_t>(size.x));
    setNodeWord(i, 7, static_cast<uint16_t>(size.y));
    // The callback ignores the record it is given, because one changed texture leads to a rebuild
    // of the tables for all listed items.
    ShaderUpdateRecord rebuild = recordFor(&ShaderSystem::rebuildImageTables, entry);
    rebuild.index = 0;
    entry.updates.push_back(rebuild);
}

// Releases both tables, then runs every listed texture through addShaderImage again. Links store
// image indices, so they can't outlive the image table: if the first image drops out, the ones
// behind it get lower indices.
void ShaderSystem::rebuildImageTables(const ShaderUpdateRecord&) {
    images_.release(changeLevel_);
    imageLinks_.release(changeLevel_);
    images_.writable();
    imageLinks_.writable();
    for (NodeItem* item : imageItems_) {
        const ShaderEntry* entry = entryOf(item);
        // An item whose entry no longer exists stays in the list but contributes neither an image
        // nor a link.
        if (entry == nullptr || entry->item == nullptr) continue;
        const uint16_t n = entry->index;
        uint16_t imageIndex;
        uint16_t opcode;
        Vec2<int> size{0, 0};
        if (addShaderImage(*entry->item, imageIndex, opcode)) {
            imageLinks_.append({n, imageIndex}, entry->item);
            size = images_[imageIndex].size;
        } else {
            opcode = OP_IMAGE_HDR_RGBA;
        }
        // Only the words that depend on the image are rewritten. Power, gamma, projection and the
        // flag bits in words 2 to 5 stay as compileImageTexture left them.
        setNodeWord(n, 0, opcode);
        setNodeWord(n, 1, kNoShaderIndex);
        setNodeWord(n, 6, static_cast<uint16_t>(size.x));
        setNodeWord(n, 7, static_cast<uint16_t>(size.y));
    }
}

}  // namespace Veltra
