// What the scene reader knows of the older XML scene format that packages need: which root elements
// start such a scene or macro. The scene reader installs its own; until then the built-in one serves.
#pragma once

#include <string>

class LegacySceneReader {
public:
    virtual ~LegacySceneReader() = default;
    virtual bool isLegacyRoot(const std::string& rootName) const = 0;
};

// The root names "VLS_1_0_2_Scene", "VLS_1_0_22_Scene", "VLS_1_0_23_Scene", "VLS_1_0_30_Scene",
// "VLS_1_0_31_Scene", "VLS_1_0_23_Macro", "VLS_1_0_30_Macro" and "VLS_1_0_31_Macro".
const LegacySceneReader& builtinLegacySceneReader();
// The reader in use.
const LegacySceneReader& legacySceneReader();
// Installs reader (null restores the built-in one); returns the previous one. The reader must outlive its
// use.
const LegacySceneReader* setLegacySceneReader(const LegacySceneReader* reader);
