// The settings of file resources are attribute sets of the node model. The foundation library only knows
// them by name, so its handles are converted here and nowhere else.
#include "foundation/FileData.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

class NodeSettingsFactory : public FileDataSettingsFactory {
public:
    ::AttributeSet* createSettings(const ::AttributeInfoTable& table, uint32_t sceneVersion) override {
        const auto& infos = reinterpret_cast<const AttributeInfoTable&>(table);
        return reinterpret_cast<::AttributeSet*>(new AttributeSet(infos.infoSetForVersion(sceneVersion)));
    }
    void destroySettings(::AttributeSet* settings) override { delete reinterpret_cast<AttributeSet*>(settings); }
    void assignFrom(::AttributeSet& settings, const ::NodeItem* item) override {
        const NodeItem& from = orNull(reinterpret_cast<const NodeItem*>(item));
        reinterpret_cast<AttributeSet&>(settings).assignFrom(from.attributes());
    }
};

NodeSettingsFactory factory;
const bool registered = (setFileDataSettingsFactory(&factory), true);

}  // namespace

}  // namespace Veltra
