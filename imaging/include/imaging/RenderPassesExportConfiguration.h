// Render-pass export configurations: named sets of export names, one per render pass, with their JSON form
// and their storage in the local preferences together with the two metadata switches.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

#include "foundation/RefCounter.h"
#include "render/RenderTypes.h"

class RenderPassesExportConfiguration : public RefCounter {
public:
    // Every pass of the render pass table under its display name.
    explicit RenderPassesExportConfiguration(std::string name);

    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }

    // The export name of a pass; a pass the table lacks gets an entry holding its table name.
    std::string& passFileName(Veltra::RenderPassId id);
    // Stores the name; an empty one (or one that could leave the output folder, logged) stores the display name.
    void setPassFileName(Veltra::RenderPassId id, const std::string& name);
    // Appends every entry in ascending pass id order.
    void getPassFileNames(std::vector<std::pair<Veltra::RenderPassId, std::string>>& names) const;

    // The multi-line JSON text: "name", then one member per pass keyed by its display name.
    void toJson(juce::String& output) const;
    // Reads the name and the export names of the passes the text names; a text that is no object changes nothing.
    void fromJson(const juce::String& text);

private:
    std::string mName;
    std::map<Veltra::RenderPassId, std::string> mPassFileNames;
};

using RenderPassesExportConfigurationRef = RefPtr<RenderPassesExportConfiguration>;

// Appends the configurations stored in the local preferences and reads the two switches.
void loadRenderPassesExportConfigurations(std::vector<RenderPassesExportConfigurationRef>& configurations,
                                          bool& embedMetadata, bool& embedScene);
// Stores the configurations ("Config_0", ...; an empty list stores the empty text) and the two switches.
void saveRenderPassesExportConfigurations(const std::vector<RenderPassesExportConfigurationRef>& configurations,
                                          bool embedMetadata, bool embedScene);
