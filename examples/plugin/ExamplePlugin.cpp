// The example plug-in: a command that builds a small scene in the current project (a render target with its
// camera, daylight, kernel and film, in a graph of its own), renders it and saves the image as a binary
// PPM file; and a work pane with a button that runs the command. The folder the image goes to is kept in
// the module data file, so that it survives a restart; without one it is the user's home folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "veltra/ApiBinaryTable.h"
#include "veltra/ApiControls.h"
#include "veltra/ApiGuiComponent.h"
#include "veltra/ApiLogManager.h"
#include "veltra/ApiModuleInfo.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"
#include "veltra/ApiProjectManager.h"
#include "veltra/ApiRenderEngine.h"
#include "veltra/ApiRootNodeGraph.h"

namespace {

constexpr int32_t kRenderCommandId = 10500000;
constexpr int32_t kPaneId = 10500001;
// The module data: the folder the image goes to, and how many images were saved.
constexpr int kOutputFolderEntry = 1;
constexpr int kSavedCountEntry = 2;
constexpr unsigned kImageSize = 32;
constexpr unsigned kSamples = 4;

std::string outputFolder() {
    std::string folder;
    if (Veltra::ApiBinaryTable* data = Veltra::ApiModuleData::load(kRenderCommandId)) {
        const char* text = nullptr;
        if (data->get(kOutputFolderEntry, text)) {
            folder = text;
            Veltra::ApiBinaryTable::cleanupString(text);
        }
        data->destroy();
    }
    if (folder.empty()) {
        const char* home = std::getenv("HOME");
        folder = home != nullptr ? home : "/tmp";
    }
    return folder;
}

// Counts the saved images in the module data.
void countSavedImage() {
    Veltra::ApiBinaryTable* data = Veltra::ApiModuleData::load(kRenderCommandId);
    if (data == nullptr) data = Veltra::ApiBinaryTable::create();
    unsigned count = 0;
    data->get(kSavedCountEntry, count);
    data->erase(kSavedCountEntry);
    data->set(kSavedCountEntry, count + 1);
    Veltra::ApiModuleData::store(kRenderCommandId, *data);
    data->destroy();
}

// Writes the 8-bit RGBA beauty image as a binary PPM file.
bool savePpm(const Veltra::ApiRenderImage& image, const std::string& path) {
    if (image.type != Veltra::LDR_RGBA || image.buffer == nullptr) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%u %u\n255\n", image.size.x, image.size.y);
    const auto* pixels = static_cast<const unsigned char*>(image.buffer);
    for (unsigned i = 0; i < image.size.x * image.size.y; ++i) std::fwrite(pixels + 4 * i, 1, 3, file);
    return std::fclose(file) == 0;
}

// Saves the image once the render reached its samples.
void newImage(const Veltra::ApiArray<Veltra::ApiRenderImage>& images, void*) {
    for (size_t i = 0; i < images.size; ++i) {
        const Veltra::ApiRenderImage& image = images.data[i];
        if (image.renderPassId != Veltra::RENDER_PASS_BEAUTY || image.currentSamplesPerPixel < kSamples) continue;
        const std::string path = outputFolder() + "/veltra_example.ppm";
        if (savePpm(image, path)) {
            Veltra::ApiLogManager::log(("example plug-in: saved " + path).c_str());
            countSavedImage();
        } else {
            Veltra::ApiLogManager::log(("example plug-in: could not save " + path).c_str());
        }
        Veltra::ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr);
    }
}

// The scene: a graph in the project's root graph holding a render target whose pins get their default
// camera, daylight environment, kernel and film; the film is made small and the kernel stops early.
Veltra::ApiNode* buildScene() {
    Veltra::ApiRootNodeGraph* root = Veltra::ApiProjectManager::rootNodeGraph();
    if (root == nullptr) return nullptr;
    Veltra::ApiNodeGraph* graph = Veltra::ApiNodeGraph::create(Veltra::GT_STANDARD, *root);
    if (graph == nullptr) return nullptr;
    graph->setName("Example scene");
    Veltra::ApiNode* target = Veltra::ApiNode::create(Veltra::NT_RENDERTARGET, *graph, true);
    if (target == nullptr) return nullptr;
    if (Veltra::ApiNode* kernel = target->connectedNode(Veltra::P_KERNEL))
        kernel->setPinValue(Veltra::P_MAX_SAMPLES, static_cast<int>(kSamples), true);
    if (Veltra::ApiNode* film = target->connectedNode(Veltra::P_FILM_SETTINGS))
        film->setPinValue(Veltra::P_RESOLUTION, Veltra::Vec2<int>{int(kImageSize), int(kImageSize)}, true);
    return target;
}

bool renderExample() {
    Veltra::ApiLogManager::log("example plug-in: rendering the example scene");
    Veltra::ApiNode* target = buildScene();
    if (target == nullptr) {
        Veltra::ApiLogManager::log("example plug-in: there is no project to build the scene in");
        return false;
    }
    Veltra::ApiRenderEngine::setOnNewImageCallback(newImage, nullptr);
    return Veltra::ApiRenderEngine::setRenderTargetNode(target);
}

void renderClicked(Veltra::ApiTextButton&, void*) { renderExample(); }

bool initPane(Veltra::ApiGridLayout* layout) {
    Veltra::ApiTextButton* button = Veltra::ApiTextButton::create("Render example", renderClicked, nullptr);
    layout->startSetup(-1, -1, -1, -1);
    layout->add(*button, 0, 0);
    layout->endSetup();
    return true;
}

bool cleanupPane() { return true; }

}  // namespace

void _VeltraModuleStart() {
    // Command + F9 runs the command.
    Veltra::registerModule(Veltra::ApiCommandModuleInfo(
        kRenderCommandId, "|Examples|Render example scene", "Builds a small scene, renders it and saves the image",
        "VeltraRender", 1, renderExample, nullptr, "Examples", Veltra::ApiSpecialKeyCodes::F9_KEY, 8));
    const int toolbar[] = {kRenderCommandId};
    Veltra::registerModule(Veltra::ApiWorkPaneModuleInfo(kPaneId, "|Examples|Example pane",
                                                         "A button that renders the example scene", "VeltraRender",
                                                         1, toolbar, 1, initPane, cleanupPane));
}

void _VeltraModuleStop() { Veltra::ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr); }
