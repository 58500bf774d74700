// Render-pass export: writes the passes of the current render as one multi-layer EXR file or as one file per
// pass, each with its render metadata, together with a compositing project; and the status-bar thread that
// runs an export.
#pragma once

#include <string>
#include <vector>

#include "foundation/FileName.h"
#include "foundation/RefCounter.h"
#include "foundation/ThreadWithStatus.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageSaving.h"
#include "imaging/RenderExportSource.h"
#include "render/RenderTypes.h"
#include "render/TonemapResult.h"

class RenderMetadata;

// One pass to export. The name is borrowed and must outlive the exporter; null means the display name.
struct RenderPassExportEntry {
    Veltra::RenderPassId id = Veltra::RENDER_PASS_BEAUTY;
    const char* name = nullptr;
};

class RenderPassesExporter {
public:
    // A project name that is neither absolute nor has tokens stays empty; any other gets the suffix ".vlprj".
    RenderPassesExporter(RenderExportSource& renderTarget, std::vector<RenderPassExportEntry> passes,
                         ImageMetadata extraMetadata, Veltra::TonemapType tonemapType, const FileName& projectFile,
                         bool background);
    virtual ~RenderPassesExporter() = default;
    RenderPassesExporter(const RenderPassesExporter&) = delete;
    RenderPassesExporter& operator=(const RenderPassesExporter&) = delete;

    // True when every file was written or queued.
    virtual bool exportPasses() = 0;

    const FileName& projectFile() const { return mProjectFile; }
    Veltra::TonemapType tonemapType() const { return mTonemapType; }

protected:
    // Tonemaps the entries' passes; false when the render target refused.
    bool tonemap(RefPtr<TonemapResult>& result) const;
    // Writes the job now, or queues it when the export runs in the background.
    bool saveJob(const RefPtr<ImageSaveJob>& job) const;

    RenderExportSource& mRenderTarget;
    std::vector<RenderPassExportEntry> mPasses;
    ImageMetadata mExtraMetadata;
    Veltra::TonemapType mTonemapType;
    FileName mProjectFile;
    bool mBackground;
};

// All passes as layers of one EXR file, the Beauty pass (empty name) as the unnamed layer.
class MultiLayerExrExporter : public RenderPassesExporter {
public:
    // tonemapped selects HDR_TONEMAP, else HDR_TONEMAP_LINEAR; writeProject puts the project beside the file.
    MultiLayerExrExporter(RenderExportSource& renderTarget, std::vector<RenderPassExportEntry> passes,
                          const FileName& outputFile, bool tonemapped, int compression, bool half,
                          ImageMetadata extraMetadata, bool writeProject, bool background);

    bool exportPasses() override;

private:
    FileName mOutputFile;
    int mCompression;
    bool mHalf;
};

// One PNG or EXR file per pass in the output folder, named from a template with %l (export name), %t (time
// stamp) and %e (suffix).
class DiscreteFileExporter : public RenderPassesExporter {
public:
    DiscreteFileExporter(RenderExportSource& renderTarget, std::vector<RenderPassExportEntry> passes,
                         const FileName& outputFolder, std::string nameTemplate, Veltra::TonemapType tonemapType,
                         bool exr, int compression, bool half, ImageMetadata extraMetadata,
                         const std::string& projectFileName, bool background);

    bool exportPasses() override;

private:
    FileName mOutputFolder;
    std::string mNameTemplate;
    bool mExr;
    int mCompression;
    bool mHalf;
};

// The save job of one pass file; null (logged) when the pass has no buffer or the file cannot hold it.
RefPtr<ImageSaveJob> makePassSaveJob(const FileName& file, const RefPtr<TonemapResult>& result,
                                     Veltra::RenderPassId passId, bool exr, int compression, bool half,
                                     const ImageMetadata& metadata);

// The multi-layer name of a pass: its display name, empty for the Beauty pass.
std::string exportPassName(Veltra::RenderPassId id);
// Whether an export name can become part of a file name in the output folder (no '/', '\\' or "..").
bool isSafeExportName(const std::string& name);

// Runs an exporter with a status-bar item ("saving render passes"). Not cancellable.
class RenderPassesExportThread : public ThreadWithStatus {
public:
    explicit RenderPassesExportThread(RenderPassesExporter& exporter);

    void run() override;
    // The export's result, meaningful once the run has ended.
    bool succeeded() const { return mSucceeded; }

private:
    RenderPassesExporter& mExporter;
    bool mSucceeded = true;
};
