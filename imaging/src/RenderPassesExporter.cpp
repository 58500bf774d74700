// The two render-pass exporters, the save job of one pass file and the export thread.
#include "imaging/RenderPassesExporter.h"

#include <map>
#include <utility>

#include "foundation/FileNameTemplate.h"
#include "foundation/Log.h"
#include "imaging/CompositingProject.h"
#include "imaging/ExrImage.h"
#include "imaging/RenderMetadata.h"
#include "render/passes/RenderPassTable.h"
#include "render/settings/RenderPassIdSet.h"

using namespace Veltra;

namespace {

// Turns a tonemapped render result into image files, either as the layers of one EXR file or as
// one file per pass. Both exporters follow the same path: tonemap the listed passes, build the
// save jobs, save the compositing project that refers to them, and only then hand the jobs to
// saveJob, which runs or queues them. The thread class runs an exporter in the background and
// keeps its result. For separate files, both the pass name and the expanded template are checked
// before they are joined to the output folder; this helper finds a ".." that is a whole path
// component.
bool hasDotDotComponent(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of("/\\", start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

// Beauty gets the empty name, which makes it the unnamed layer of a multi-layer file. Separate
// files use the display name instead.
std::string exportPassName(RenderPassId id) { return id == RENDER_PASS_BEAUTY ? std::string() : getRenderPassName(id); }

// Stricter than the component test above: "a..b" is refused here although it is no parent folder
// step. An empty name passes.
bool isSafeExportName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

RenderPassesExporter::RenderPassesExporter(RenderExportSource& renderTarget, std::vector<RenderPassExportEntry> passes,
                                           ImageMetadata extraMetadata, TonemapType tonemapType,
                                           const FileName& projectFile, bool background)
    : mRenderTarget(renderTarget),
      mPasses(std::move(passes)),
      mExtraMetadata(std::move(extraMetadata)),
      mTonemapType(tonemapType),
      mProjectFile(projectFile),
      mBackground(background) {
    // A default FileName, which the derived exporters pass when no project is wanted, is neither
    // absolute nor has tokens and stays cleared. Any other name gets the project suffix, so the
    // multi-layer exporter can pass its image file name as it is.
    if (!mProjectFile.isAbsolute() && mProjectFile.tokens().empty())
        mProjectFile.clear();
    else
        mProjectFile.setSuffix(".vlprj");
}

// Requests all listed passes in one call. A call that reports success but delivers no result
// counts as a failure.
bool RenderPassesExporter::tonemap(RefPtr<TonemapResult>& result) const {
    RenderPassIdSet ids;
    for (const RenderPassExportEntry& entry : mPasses) ids.add(entry.id);
    return mRenderTarget.synchronousTonemap(ids, mTonemapType, result) && result;
}

// In the background case the answer comes from queueing the job, otherwise from running it on this
// thread. A null job counts as a failure.
bool RenderPassesExporter::saveJob(const RefPtr<ImageSaveJob>& job) const {
    if (!job) return false;
    return mBackground ? queueImageSave(job) : runImageSaveJob(*job);
}

MultiLayerExrExporter::MultiLayerExrExporter(RenderExportSource& renderTarget, std::vector<RenderPassExportEntry> passes,
                                             const FileName& outputFile, bool tonemapped, int compression, bool half,
                                             ImageMetadata extraMetadata, bool writeProject, bool background)
    : RenderPassesExporter(renderTarget, std::move(passes), std::move(extraMetadata),
                           tonemapped ? HDR_TONEMAP : HDR_TONEMAP_LINEAR, writeProject ? outputFile : FileName(),
                           background),
      mOutputFile(outputFile),
      mCompression(compression),
      mHalf(half) {}

bool MultiLayerExrExporter::exportPasses() {
    RefPtr<TonemapResult> result;
    if (!tonemap(result)) {
        logError("failed to tonemap the render passes");
        return false;
    }
    std::map<std::string, RefPtr<TonemapResultBuffer>> layers;
    std::vector<RenderPassId> exported;
    for (const RenderPassExportEntry& entry : mPasses) {
        RefPtr<TonemapResultBuffer> buffer = result->findBuffer(entry.id);
        // A pass that the result does not hold is left out without an error, and its id stays out
        // of the metadata as well.
        if (!buffer) continue;
        const std::string name = entry.name != nullptr ? std::string(entry.name) : exportPassName(entry.id);
        // Layers are keyed by name, so of two entries with one name the later buffer stays.
        layers[name] = buffer;
        exported.push_back(entry.id);
    }
    const RenderResultStatistics& statistics = result->statistics();
    RefPtr<ExrImageWriter> writer(new ExrImageWriter(statistics.size, mCompression, false));
    const RenderMetadata metadata(mRenderTarget);
    applyImageMetadata(*writer, writeRenderMetadata(metadata, exported, mExtraMetadata, kRenderMetadataKey));
    if (!writer->addPassLayers(layers, mHalf, statistics.hasAlpha)) {
        logError("failed to add the render pass layers to '%s'", mOutputFile.getFullString().c_str());
        return false;
    }
    RefPtr<ImageSaveJob> job(new ImageSaveJob(RefPtr<ImageFileWriter>(writer.get()), mOutputFile, statistics));
    // The project comes before the image: when it cannot be saved, the image is not written
    // either.
    if (!saveCompositingProject(mProjectFile, {job})) {
        logError("failed to save the compositing project");
        return false;
    }
    return saveJob(job);
}

// The project file is placed in the output folder, and an empty project name passes a default
// FileName, which stands for no project.
DiscreteFileExporter::DiscreteFileExporter(RenderExportSource& renderTarget, std::vector<RenderPassExportEntry> passes,
                                           const FileName& outputFolder, std::string nameTemplate,
                                           TonemapType tonemapType, bool exr, int compression, bool half,
                                           ImageMetadata extraMetadata, const std::string& projectFileName,
                                           bool background)
    : RenderPassesExporter(renderTarget, std::move(passes), std::move(extraMetadata), tonemapType,
                           projectFileName.empty() ? FileName() : FileName(outputFolder, FileName(projectFileName)),
                           background),
      mOutputFolder(outputFolder),
      mNameTemplate(std::move(nameTemplate)),
      mExr(exr),
      mCompression(compression),
      mHalf(half) {}

bool DiscreteFileExporter::exportPasses() {
    // Checked before tonemapping, so an impossible combination costs no render work.
    if (mExr && mTonemapType == LDR_TONEMAP) {
        logError("EXR files cannot hold 8-bit render passes; nothing exported");
        return false;
    }
    RefPtr<TonemapResult> result;
    if (!tonemap(result)) return false;
    const RenderMetadata metadata(mRenderTarget);
    bool allMade = true;
    std::vector<RefPtr<ImageSaveJob>> jobs;
    for (const RenderPassExportEntry& entry : mPasses) {
        RefPtr<TonemapResultBuffer> buffer = result->findBuffer(entry.id);
        if (!buffer) continue;
        // Files are named after the display name, "Beauty" included, when the entry has no name.
        const std::string name = entry.name != nullptr ? std::string(entry.name) : getRenderPassName(entry.id);
        // A refused name drops this pass only. The others are still exported, and allMade turns
        // the final result to false.
        if (!isSafeExportName(name)) {
            logError("export name '%s' is refused: it would leave the output folder", name.c_str());
            allMade = false;
            continue;
        }
        // The template receives the pass name as 'l', the extension as 'e' and a time stamp as
        // 't', which is taken anew for each pass.
        FileNameTemplate nameTemplate(mNameTemplate, {{'l', name}, {'e', mExr ? "exr" : "png"}});
        nameTemplate.value('t') = timeStampString();
        const std::string expanded = nameTemplate.expand();
        const FileName relative(expanded);
        // The template can bring separators of its own, so the expanded text is checked again.
        // Subfolders are allowed: "passes/a.png" is accepted, while "passes/../../a.png" has the
        // component ".." and is refused, as are absolute and empty names.
        if (relative.isAbsolute() || hasDotDotComponent(expanded) || relative.tokens().empty()) {
            logError("file name '%s' is refused: it would leave the output folder", expanded.c_str());
            allMade = false;
            continue;
        }
        const FileName file(mOutputFolder, relative);
        const ImageMetadata fileMetadata =
            writeRenderMetadata(metadata, {buffer->renderPassId()}, mExtraMetadata, kRenderMetadataKey);
        RefPtr<ImageSaveJob> job =
            makePassSaveJob(file, result, buffer->renderPassId(), mExr, mCompression, mHalf, fileMetadata);
        if (!job) {
            allMade = false;
            continue;
        }
        // The compositing layer of this file lists the pass it holds.
        for (const ImageSavePassInfo& info : imageSavePassesFor(result->statistics()))
            if (info.passId == buffer->renderPassId()) job->passes.assign(1, info);
        jobs.push_back(job);
    }
    // Saved once for all jobs and before the first of them runs, so a failure here leaves no image
    // written by this export.
    if (!saveCompositingProject(mProjectFile, jobs)) {
        logError("failed to save the compositing project");
        return false;
    }
    bool ok = allMade;
    // saveJob stands left of the && so that it is called for each job even after an earlier one
    // has failed.
    for (const RefPtr<ImageSaveJob>& job : jobs) ok = saveJob(job) && ok;
    return ok;
}

// Gives a null job when the pass cannot be written as asked. The result itself must not be null,
// since its statistics are read at once.
RefPtr<ImageSaveJob> makePassSaveJob(const FileName& file, const RefPtr<TonemapResult>& result, RenderPassId passId,
                                     bool exr, int compression, bool half, const ImageMetadata& metadata) {
    const RenderResultStatistics& statistics = result->statistics();
    RefPtr<TonemapResultBuffer> buffer = result->findBuffer(passId);
    if (!buffer) {
        logError("buffer should never be NULL");
        return RefPtr<ImageSaveJob>();
    }
    // The suffix is tested as well as the flag, because a file name can end in ".exr" while the
    // exr flag is off.
    if ((exr || file.getSuffix(true) == ".exr") && !statistics.isHdr) {
        logError("EXR file '%s' cannot hold 8-bit pixels", file.getFullString().c_str());
        return RefPtr<ImageSaveJob>();
    }
    if (exr) {
        RefPtr<ExrImageWriter> writer(new ExrImageWriter(statistics.size, compression, false));
        // The only pass of the file goes in under the empty layer name.
        if (!writer->addPassLayer(std::string(), buffer, half, statistics.hasAlpha)) return RefPtr<ImageSaveJob>();
        applyImageMetadata(*writer, metadata);
        return RefPtr<ImageSaveJob>(new ImageSaveJob(RefPtr<ImageFileWriter>(writer.get()), file, statistics));
    }
    // The other formats get no writer here: the job takes the tonemapped buffer and the metadata
    // directly.
    return RefPtr<ImageSaveJob>(new ImageSaveJob(false, file, buffer, statistics, metadata));
}

// The exporter is used later by run, so it has to outlive the thread's work.
RenderPassesExportThread::RenderPassesExportThread(RenderPassesExporter& exporter)
    : ThreadWithStatus("Render passes export thread", false, true), mExporter(exporter) {}

void RenderPassesExportThread::run() {
    setStatus("saving render passes", -1);
    // The result is stored before signalDone, so whoever waits for that signal finds it set.
    mSucceeded = mExporter.exportPasses();
    signalDone();
}
