// The bodies of the render output commands: copy the render to the clipboard as a PNG (39), save it to an
// image file in the background (40), export its passes (41), and save (105) and load (106) the beauty film's
// accumulation state as a ".vlstate" file, so that a render can go on later. Without a render each says
// "Nothing has been rendered yet." in the status bar and fails.
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/CommandAccess.h"
#include "CommandBodyGroups.h"
#include "CurrentRender.h"
#include "app/CommandBodyTable.h"
#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "clipboard_x11/X11ImageClipboard.h"
#include "binary/BinaryTableFile.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "imaging/ImageSaving.h"
#include "imaging/RenderPassesExporter.h"
#include "render/target/RenderTarget.h"
#include "viewport/RenderPassesExportComponent.h"

namespace Veltra {

const std::initializer_list<int32_t> kRenderOutputCommandIds = {39, 40, 41, 105, 106};

namespace {

constexpr const char* kRenderStateMagic = "RENDER_STATE_MAGIC";
constexpr int kExrCompression = 4;

bool copyRender(CommandParameters&) {
    const RefPtr<TonemapResult> result = currentTonemapResult();
    if (!result) {
        reportNothingRendered();
        return false;
    }
    const juce::Image image = renderImage(*result);
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (!image.isValid() || !png.writeImageToStream(image, bytes)) {
        logError("The render could not be made into a PNG image.");
        return false;
    }
    if (!X11ImageClipboard::instance().putPng(
            std::string(static_cast<const char*>(bytes.getData()), bytes.getDataSize()))) {
        logError("The render could not be put on the clipboard.");
        return false;
    }
    return true;
}

bool saveRender(CommandParameters&) {
    const RefPtr<TonemapResult> result = currentTonemapResult();
    if (!result) {
        reportNothingRendered();
        return false;
    }
    // A save chooser gives another suffix ".png".
    const FileName file =
        browseForFile(veltraApp, "Save rendered image", "*.png;*.exr", false, A_LAST_RENDER_DIRECTORY, FileName());
    if (file.isEmpty()) return true;
    const bool exr = file.getSuffix(true) == ".exr";
    const RefPtr<ImageSaveJob> job =
        makePassSaveJob(file, result, currentRenderPass(*result), exr, kExrCompression, false, ImageMetadata());
    if (!job || !job->writer || !queueImageSave(job)) {
        showMessageBox("Save rendered image", "Could not save the render to '" + file.getFullString() + "'.",
                       mainWindowComponent(), 1);
        return false;
    }
    return true;
}

bool exportPasses(CommandParameters&) {
    if (!currentTonemapResult()) {
        reportNothingRendered();
        return false;
    }
    RenderPassesExportComponent::showWindow();
    return true;
}

bool saveRenderState(CommandParameters&) {
    if (!currentTonemapResult()) {
        reportNothingRendered();
        return false;
    }
    const FileName file =
        browseForFile(veltraApp, "Save render state", "*.vlstate", false, A_LAST_RENDER_DIRECTORY, FileName());
    if (file.isEmpty()) return true;
    const RefPtr<BinaryTable> state = veltraApp.renderTarget->beautyFilm().saveState();
    if (!state || !writeBinaryTableFile(kRenderStateMagic, kBinaryFileContentVersion, state, file.getFullString())) {
        showMessageBox("Save render state", "Could not save the render state to '" + file.getFullString() + "'.",
                       mainWindowComponent(), 1);
        return false;
    }
    return true;
}

// A state of another kind, version or film configuration leaves the film as it was.
bool loadRenderState(CommandParameters&) {
    if (!currentTonemapResult()) {
        reportNothingRendered();
        return false;
    }
    const FileName file =
        browseForFile(veltraApp, "Load render state", "*.vlstate", true, A_LAST_RENDER_DIRECTORY, FileName());
    if (file.isEmpty()) return true;
    std::string magic;
    uint32_t version = 0;
    const RefPtr<BinaryTable> state = readBinaryTableFile(file.getFullString(), magic, version);
    if (!state || magic != kRenderStateMagic || version != kBinaryFileContentVersion ||
        !veltraApp.renderTarget->beautyFilm().loadState(*state)) {
        showMessageBox("Load render state", "Could not load the render state.", mainWindowComponent(), 1);
        return false;
    }
    // The viewport shows the loaded state at once, and the render goes on from its samples.
    veltraApp.renderTarget->showLoadedFilmState();
    return true;
}

}  // namespace

void installRenderOutputCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(39, copyRender);
    table.install(40, saveRender);
    table.install(41, exportPasses);
    table.install(105, saveRenderState);
    table.install(106, loadRenderState);
}

}  // namespace Veltra
