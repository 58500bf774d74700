// The system statistics text: the operating system and one line per active render device, written once
// after the device manager exists and copied under its lock by any thread.
#include <string>

#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "foundation/SystemInfo.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderDeviceManager.h"

namespace Veltra {

void VeltraApp::writeSystemStatistics() {
    if (renderDeviceManager == nullptr) {
        logLine(std::string("render device manager wasn't created yet"));
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(statisticsLock);
    if (!systemStatisticsText.empty()) return;
    std::string text = "<stats>\n";
    text += " <system>" + systemSignatureString(getOsVersionInfo()) + "</system>\n";
    for (uint32_t i = 0; i < renderDeviceManager->activeDeviceCount(); ++i) {
        const RenderDevice* device = renderDeviceManager->device(i);
        const std::string index = std::to_string(i);
        text += " <gpu_name_" + index + ">";
        if (device != nullptr) {
            text += device->name() + " ";
            text += device->isRemote() ? std::string(" other") : " cuda-" + std::to_string(device->deviceComputeModel());
        }
        text += "</gpu_name_" + index + ">\n";
    }
    text += "</stats>\n";
    systemStatisticsText = std::move(text);
}

std::string VeltraApp::systemStatistics() {
    std::lock_guard<std::recursive_mutex> guard(statisticsLock);
    return systemStatisticsText;
}

}  // namespace Veltra
