// The nesting of suspended undo recording, shared by every undo history.
#include "nodes/UndoHistory.h"

#include "foundation/Log.h"

namespace Veltra {

void UndoHistory::suspendRecording() {
    if (suspensionDepth_++ == 0) setRecordingSuspended(true);
}

void UndoHistory::resumeRecording() {
    if (suspensionDepth_ == 0) {
        logErrorFmt("suspendRecording() and resumeRecording() not matching up");
        return;
    }
    if (--suspensionDepth_ == 0) setRecordingSuspended(false);
}

}  // namespace Veltra
