// The render core's start-up: one static initialiser that builds the process-wide objects the render core
// owns before main runs, in a fixed order.
#include "foundation/Log.h"
#include "render/RenderLogFlags.h"
#include "render/kernel/SobolDirections.h"
#include "render/settings/CameraResponseTable.h"

namespace Veltra {

int rdStart = 0;

namespace {

struct RenderCoreStartup {
    RenderCoreStartup() {
        uint32_t responseCount = 0;
        cameraResponseRows(responseCount);
        sobolDirections();
        rdStart = registerLogFlag(&rdStart, 0, "\"cuda\"", "rdStart",
                                  "Logs information about the creation and start up of render devices and threads.",
                                  false, false);
    }
};

const RenderCoreStartup startup;

}  // namespace

}  // namespace Veltra
