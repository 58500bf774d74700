// Export configurations: the record, its JSON text and the list kept in the local preferences.
#include "imaging/RenderPassesExportConfiguration.h"

#include "Utf8Text.h"
#include "foundation/Log.h"
#include "foundation/NumberText.h"
#include "imaging/RenderPassesExporter.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "render/passes/RenderPassTable.h"

using namespace Veltra;

namespace {

using imagingtext::utf8;

// Holds the export file names of the render passes as named configurations and converts them to
// and from JSON text. A configuration starts with the table name of each pass, and fromJson then
// replaces what the text mentions. The list functions add a second JSON level: each
// configuration's text becomes a string value under the prefix and its index, and the outer object
// is kept in one string attribute of the local preferences. Names that come from stored text go
// through setPassFileName, so they meet the same check as names set directly.
const char* configurationKeyPrefix = "Config_";

}  // namespace

RenderPassesExportConfiguration::RenderPassesExportConfiguration(std::string name) : mName(std::move(name)) {
    uint32_t count = 0;
    const RenderPassId* ids = getAllRenderPassIds(count);
    for (uint32_t i = 0; i < count; ++i) mPassFileNames[ids[i]] = getRenderPassName(ids[i]);
}

// Gives a reference into the map, so assigning to the result changes the stored name. An id that
// is not in the map yet is first entered under its table name.
std::string& RenderPassesExportConfiguration::passFileName(RenderPassId id) {
    auto it = mPassFileNames.find(id);
    if (it == mPassFileNames.end()) it = mPassFileNames.emplace(id, getRenderPassName(id)).first;
    return it->second;
}

void RenderPassesExportConfiguration::setPassFileName(RenderPassId id, const std::string& name) {
    // The check refuses separators and two dots anywhere, so "a/b" and "v1..2" both fall back to
    // the table name with a log line. An empty name skips the check and reaches the same default
    // silently.
    if (!name.empty() && !isSafeExportName(name)) {
        logError("export config '%s': export name '%s' is refused: it would leave the output folder", mName.c_str(),
                 name.c_str());
        passFileName(id) = getRenderPassName(id);
        return;
    }
    passFileName(id) = name.empty() ? std::string(getRenderPassName(id)) : name;
}

// Appends to names without clearing it.
void RenderPassesExportConfiguration::getPassFileNames(std::vector<std::pair<RenderPassId, std::string>>& names) const {
    for (const auto& entry : mPassFileNames) names.emplace_back(entry.first, entry.second);
}

void RenderPassesExportConfiguration::toJson(juce::String& output) const {
    // The juce::var made below takes a counted reference to the object, so the object is freed
    // with that var and needs no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty("name", utf8(mName));
    for (const auto& [id, name] : mPassFileNames)
        object->setProperty(juce::Identifier(getRenderPassName(id)), utf8(name));
    output = juce::JSON::toString(juce::var(object), false);
}

void RenderPassesExportConfiguration::fromJson(const juce::String& text) {
    const juce::var root = parseJsonText(text, "render pass export configuration");
    juce::DynamicObject* object = root.getDynamicObject();
    // Text whose root is not a JSON object leaves the configuration as it was.
    if (object == nullptr) return;
    if (object->hasProperty("name")) mName = object->getProperty("name").toString().toStdString();
    uint32_t count = 0;
    const RenderPassId* ids = getAllRenderPassIds(count);
    // Walks the pass table and not the members of the text, so keys that match no pass name are
    // ignored.
    for (uint32_t i = 0; i < count; ++i) {
        const juce::Identifier key(getRenderPassName(ids[i]));
        // A pass the text does not name keeps its current export name.
        if (object->hasProperty(key)) setPassFileName(ids[i], object->getProperty(key).toString().toStdString());
    }
}

// Appends to configurations, while both flags are overwritten whatever the stored text holds.
void loadRenderPassesExportConfigurations(std::vector<RenderPassesExportConfigurationRef>& configurations,
                                          bool& embedMetadata, bool& embedScene) {
    Node& preferences = orNull(AppServices::localPreferences());
    const char* stored = preferences.attributes().attribute(A_RENDER_PASSES_EXPORT_CONFIGURATIONS).getString();
    const juce::var root =
        parseJsonText(juce::String::fromUTF8(stored != nullptr ? stored : ""), "render pass export configurations");
    if (juce::DynamicObject* object = root.getDynamicObject()) {
        // Saved lists are numbered from 0 without gaps, so the member count is enough as the upper
        // bound of the index.
        const int members = object->getProperties().size();
        for (int i = 0; i < members; ++i) {
            const juce::Identifier key(juce::String(configurationKeyPrefix) + juce::String(i));
            if (!object->hasProperty(key)) continue;
            // The name "default" lasts only when the stored text brings no name of its own.
            RenderPassesExportConfigurationRef configuration(new RenderPassesExportConfiguration("default"));
            configuration->fromJson(object->getProperty(key).toString());
            configurations.push_back(configuration);
        }
    }
    embedMetadata = preferences.attributes().attribute(A_RENDER_PASSES_EXPORT_EMBED_METATADATA).getBool();
    embedScene = preferences.attributes().attribute(A_RENDER_PASSES_EXPORT_EMBED_VLS).getBool();
}

void saveRenderPassesExportConfigurations(const std::vector<RenderPassesExportConfigurationRef>& configurations,
                                          bool embedMetadata, bool embedScene) {
    Node& preferences = orNull(AppServices::localPreferences());
    Attribute& list = preferences.attributes().attribute(A_RENDER_PASSES_EXPORT_CONFIGURATIONS);
    if (configurations.empty()) {
        list.setString("");
    } else {
        auto* object = new juce::DynamicObject();
        for (size_t i = 0; i < configurations.size(); ++i) {
            juce::String text;
            // A null entry still writes its key, with empty text, so the numbering keeps no gap.
            if (configurations[i]) configurations[i]->toJson(text);
            object->setProperty(juce::Identifier(juce::String(configurationKeyPrefix) + juce::String(int(i))), text);
        }
        // The raw pointer belongs to a temporary string that lives until the end of this
        // statement.
        list.setString(juce::JSON::toString(juce::var(object), false).toRawUTF8());
    }
    preferences.attributes().attribute(A_RENDER_PASSES_EXPORT_EMBED_METATADATA).setBool(embedMetadata);
    preferences.attributes().attribute(A_RENDER_PASSES_EXPORT_EMBED_VLS).setBool(embedScene);
    preferences.evaluate(true, true);
}
