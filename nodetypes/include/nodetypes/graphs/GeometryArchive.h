// The geometry archive graph (GT_GEOMETRYARCHIVE): a graph whose content is imported from a scene archive
// file and rebuilt whenever the file or an import setting that shapes the import changes.
#pragma once

#include <memory>

#include "nodes/NodeGraph.h"
#include "nodetypes/nodes/NodeCreator.h"
#include "nodetypes/services/SceneArchiveImport.h"

namespace Veltra {

class GeometryArchive : public NodeGraph {
public:
    // Takes the Alembic import preferences as its starting import settings.
    GeometryArchive(NodeItemOwner* owner, const std::string& name, Vec2<float> position);
    ~GeometryArchive() override;

    // Interactive creation asks for the file (and the import settings when the preferences say so) and
    // gives no graph when the choice is cancelled or the file cannot be loaded.
    static NodeItem* create(const NodeGraphInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            Vec2<float> position);

    FileName chooseFile(const std::string& titleSuffix) override;
    // Drops the generated content and the archive; the next evaluation imports again.
    void unloadData() override;
    bool isAttributeSaved(AttributeId id) const override { return id != A_RELOAD; }
    // Imports when the file or an import setting changed; a failed import restores the file name and keeps
    // the content (false). An empty file name clears the generated content.
    bool onEvaluate() override;
    // Only the linkers can be edited.
    bool isItemEditable(const NodeItem* item) const override;
    // Scenes before 2020000 stored the winding as "invert face normals".
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes) override;

    // Deletes every item but the linkers and drops the archive.
    void deleteGeneratedItems();
    const std::shared_ptr<SceneArchive>& archive() const { return archive_; }

private:
    bool importNeeded(const PackagedFileName& previous, const PackagedFileName& wanted) const;
    bool import(const PackagedFileName& previous, const PackagedFileName& wanted);

    std::shared_ptr<SceneArchive> archive_;
};

}  // namespace Veltra
