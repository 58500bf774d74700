// Writing and reading the compositing project file.
#include "imaging/CompositingProject.h"

#include <juce_core/juce_core.h>

#include "Utf8Text.h"
#include "foundation/NumberText.h"
#include "foundation/ReplacingFile.h"
#include "foundation/Version.h"
#include "render/passes/RenderPassTable.h"

namespace {

// Accepts both kinds of separator, so "C:\out\a.exr" and "out/a.exr" both give "a.exr". A path
// without a separator comes back whole, and one that ends in a separator gives an empty string.
std::string lastPathComponent(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

using imagingtext::utf8;

}  // namespace

bool saveCompositingProject(const FileName& projectFile, const std::vector<RefPtr<ImageSaveJob>>& jobs) {
    // An empty project name means that no project was asked for, which counts as success rather
    // than failure.
    if (projectFile.isEmpty()) return true;
    std::vector<CompositingLayer> layers;
    for (const RefPtr<ImageSaveJob>& job : jobs) {
        // Null jobs are skipped, so a pass that could not be turned into a save job does not stop
        // the project from being written.
        if (!job) continue;
        CompositingLayer layer;
        layer.source = job->fileName;
        layer.format = FileName(job->fileName).getSuffix(true);
        // The format is stored without a leading dot: ".exr" becomes "exr".
        if (!layer.format.empty() && layer.format[0] == '.') layer.format.erase(0, 1);
        for (const ImageSavePassInfo& pass : job->passes)
            layer.passes.push_back({getRenderPassName(pass.passId), pass.premultipliedAlpha, pass.hdr, pass.linear});
        layers.push_back(std::move(layer));
    }
    return writeCompositingProject(layers, projectFile.getFullString());
}

bool writeCompositingProject(const std::vector<CompositingLayer>& layers, const std::string& path) {
    juce::Array<juce::var> layerArray;
    for (const CompositingLayer& layer : layers) {
        juce::Array<juce::var> passArray;
        for (const CompositingPass& pass : layer.passes) {
            // The object is reference counted; wrapping it in a juce::var below takes over its
            // ownership, so it needs no delete.
            auto* object = new juce::DynamicObject();
            object->setProperty("passName", utf8(pass.passName));
            object->setProperty("premultAlpha", pass.premultAlpha);
            object->setProperty("isLinear", pass.isLinear);
            object->setProperty("isHdr", pass.isHdr);
            passArray.add(juce::var(object));
        }
        auto* object = new juce::DynamicObject();
        // Only the file name is stored, so a project that is read back has no folder in its
        // sources.
        object->setProperty("source", utf8(lastPathComponent(layer.source)));
        object->setProperty("format", utf8(layer.format));
        object->setProperty("passes", passArray);
        layerArray.add(juce::var(object));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("veltraVersion", Veltra::kVersionNumber);
    // readCompositingProject refuses a major version above 1, so raising this number means
    // changing the reader as well.
    root->setProperty("versionMajor", 1);
    root->setProperty("versionMinor", 0);
    root->setProperty("layers", layerArray);
    const std::string text =
        juce::JSON::toString(juce::var(root), false).replace("\r\n", "\n").toStdString();

    // The text goes through a ReplacingFile and counts as written only once commit succeeds.
    ReplacingFile file(path);
    if (!file.ok()) return false;
    file.write(text.data(), text.size());
    return file.commit();
}

bool readCompositingProject(const std::string& path, std::vector<CompositingLayer>& layers) {
    // Cleared before the first check, so a false result leaves an empty list and never old layers.
    layers.clear();
    const juce::File file(utf8(path));
    if (!file.existsAsFile()) return false;
    const juce::var root = parseJsonText(file.loadFileAsString(), path);
    if (!root.isObject()) return false;
    const juce::var major = root.getProperty("versionMajor", -1);
    // A missing or non-numeric version becomes -1 and is refused; the text "1" does not count as a
    // number here.
    const int versionMajor = major.isInt() || major.isInt64() || major.isDouble() ? static_cast<int>(major) : -1;
    if (versionMajor == -1 || versionMajor > 1) return false;
    const juce::var layerList = root.getProperty("layers", juce::var());
    if (!layerList.isArray()) return false;
    bool any = false;
    for (const juce::var& element : *layerList.getArray()) {
        CompositingLayer layer;
        layer.source = element.getProperty("source", "").toString().toStdString();
        layer.format = element.getProperty("format", "").toString().toStdString();
        // A layer needs both a source and a format; an incomplete one is dropped without failing
        // the rest.
        if (layer.source.empty() || layer.format.empty()) continue;
        const juce::var passes = element.getProperty("passes", juce::var());
        if (passes.isArray()) {
            for (const juce::var& p : *passes.getArray()) {
                CompositingPass pass;
                pass.passName = p.getProperty("passName", "").toString().toStdString();
                pass.premultAlpha = static_cast<bool>(p.getProperty("premultAlpha", false));
                // Without these members a pass counts as HDR and linear, while a missing
                // premultAlpha counts as false.
                pass.isHdr = static_cast<bool>(p.getProperty("isHdr", true));
                pass.isLinear = static_cast<bool>(p.getProperty("isLinear", true));
                if (!pass.passName.empty()) layer.passes.push_back(std::move(pass));
            }
        }
        // Layers without a named pass are dropped, so false is also returned when the file parses
        // but no layer remains.
        if (layer.passes.empty()) continue;
        layers.push_back(std::move(layer));
        any = true;
    }
    return any;
}
