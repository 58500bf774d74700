// Render metadata: a JSON text describing how an exported image was rendered (program, platform, project,
// statistics, render modes, animation and motion blur, the settings of every node the render target renders
// with, optionally the whole scene), stored as one string entry of the exported image files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "imaging/ImageBuffer.h"
#include "imaging/RenderExportSource.h"
#include "render/RenderTypes.h"

namespace Veltra {
class NodeItem;
}

// The key of the metadata entry in exported files.
extern const std::string kRenderMetadataKey;  // "veltra"
// The largest scene XML text that is embedded.
inline constexpr size_t kMaxEmbeddedSceneBytes = 64u << 20;

// Writes a copy of the item tree under the render target node as a complete XML scene document; false when
// it could not. The scene files library installs the real writer; without one no scene is embedded.
using EmbeddedSceneWriter = std::function<bool(Veltra::NodeItem& renderTargetNode, std::string& xml)>;
// Returns the writer installed before.
EmbeddedSceneWriter setEmbeddedSceneWriter(EmbeddedSceneWriter writer);

class RenderMetadata {
public:
    // Builds the tree from the local preferences, the open project and the source; empty when the
    // embed-metadata preference is off or missing.
    explicit RenderMetadata(const RenderExportSource& source);

    const boost::property_tree::ptree& tree() const { return mTree; }
    const Veltra::RenderResultStatistics& statistics() const { return mStatistics; }

private:
    void addNodeSections(boost::property_tree::ptree& target, const RenderExportSource& source, bool embedScene);

    boost::property_tree::ptree mTree;
    Veltra::RenderResultStatistics mStatistics;
};

// A copy of the exporter's entries with the metadata text (listing the passes) under the key; the entries
// unchanged when the metadata is empty.
ImageMetadata writeRenderMetadata(const RenderMetadata& metadata, const std::vector<Veltra::RenderPassId>& passes,
                                  const ImageMetadata& exporterMetadata, const std::string& key);

// "%g %g %g" of the components widened to double.
std::string formatVec3(float x, float y, float z);
// The key of a pin name: underscores removed, the character after a single one upper-cased.
std::string metadataPinKey(const std::string& pinName);
