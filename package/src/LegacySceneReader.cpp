// The built-in list of the older scene format's root elements.
#include "package/LegacySceneReader.h"

#include <array>
#include <atomic>

namespace {

class BuiltinReader : public LegacySceneReader {
public:
    bool isLegacyRoot(const std::string& rootName) const override {
        static const std::array<const char*, 8> roots = {
            "VLS_1_0_2_Scene",  "VLS_1_0_22_Scene", "VLS_1_0_23_Scene", "VLS_1_0_30_Scene",
            "VLS_1_0_31_Scene", "VLS_1_0_23_Macro", "VLS_1_0_30_Macro", "VLS_1_0_31_Macro"};
        // Names are compared whole and by case: "VLS_1_0_22_Scene" matches, while
        // "VLS_1_0_22_Macro" is not in the list and gives false.
        for (const char* root : roots)
            if (rootName == root) return true;
        return false;
    }
};

const BuiltinReader builtin;
// Null stands for the builtin reader. The pointer is not owned, so an installed reader must
// outlive its use.
std::atomic<const LegacySceneReader*> installed{nullptr};

}  // namespace

const LegacySceneReader& builtinLegacySceneReader() { return builtin; }

const LegacySceneReader& legacySceneReader() {
    const LegacySceneReader* reader = installed.load();
    return reader != nullptr ? *reader : builtin;
}

// Passing null restores the builtin reader. The result is never null and can be passed back later
// to undo the change.
const LegacySceneReader* setLegacySceneReader(const LegacySceneReader* reader) {
    const LegacySceneReader* previous = installed.exchange(reader);
    return previous != nullptr ? previous : &builtin;
}
