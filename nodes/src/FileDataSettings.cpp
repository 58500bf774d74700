// The node model's side of the settings of file resources: they are attribute sets.
#include "foundation/FileData.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

class NodeSettingsFactory : public FileDataSettingsFactory {
public:
    AttributeSet* createSettings(const AttributeInfoTable& table, uint32_t sceneVersion) override {
        return new AttributeSet(table.infoSetForVersion(sceneVersion));
    }
    void destroySettings(AttributeSet* settings) override { delete settings; }
    void assignFrom(AttributeSet& settings, const NodeItem* item) override {
        settings.assignFrom(orNull(item).attributes());
    }
};

NodeSettingsFactory factory;
const bool registered = (setFileDataSettingsFactory(&factory), true);

}  // namespace

}  // namespace Veltra
