// Making the render view's cursors from the resource data file's images.
#include "viewport/ViewportCursors.h"

#include "files/ResourceData.h"
#include "foundation/Log.h"
#include "widgets/IconRecordTable.h"

namespace Veltra {

// Picks the mouse cursor for an interaction mode in two steps: the mode becomes a resource record
// number, and that record's image becomes the cursor. FOCUS_PICK, for example, gives record 67. A
// mode without a record gives -1, which the caller takes as the dragging hand, not as an error.
int32_t interactionCursorRecord(int32_t mode) {
    switch (mode) {
        case FILM_REGION_LASSO: return 66;
        case MATERIAL_PICK: return 68;
        case OBJECT_PICK: return 69;
        case FOCUS_PICK: return 67;
        case WHITE_BALANCE_PICK: return 65;
        case TARGET_PICK: return 71;
        case RENDER_REGION_LASSO: return 70;
        default: return -1;
    }
}

juce::MouseCursor interactionCursor(int32_t mode) {
    const int32_t record = interactionCursorRecord(mode);
    if (record < 0) return juce::MouseCursor(juce::MouseCursor::DraggingHandCursor);
    const unsigned char* data = nullptr;
    int32_t size = 0;
    juce::Image image;
    // A failed lookup, an empty record and undecodable data all leave the image invalid, so the
    // one check below handles them with a log entry and the crosshair.
    if (binaryResource(record, data, size) && data != nullptr && size > 0)
        image = juce::ImageFileFormat::loadFrom(data, size_t(size));
    if (!image.isValid()) {
        logErrorFmt("Could not read the cursor image of resource record %d", record);
        return juce::MouseCursor(juce::MouseCursor::CrosshairCursor);
    }
    // Every record's image shares this hot spot, so a replacement image must keep its active point
    // there.
    return juce::MouseCursor(image, kCursorHotSpotX, kCursorHotSpotY);
}

}  // namespace Veltra
