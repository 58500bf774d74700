// The toolkit file chooser of the application: native or not by preference, in the mode of the request.
#include "widgets/ToolkitFileChooser.h"

#include "app/VeltraApp.h"
#include "nodes/Node.h"

namespace Veltra {

bool ToolkitFileChooser::usesNativeDialog() {
    Node* preferences = veltraApp.localPreferences();
    if (preferences == nullptr || !preferences->attributes().infoSet().positionOf(A_USE_NATIVE_FILE_DIALOG).has_value())
        return false;
    return preferences->attributes().attribute(A_USE_NATIVE_FILE_DIALOG).getBool();
}

std::unique_ptr<juce::FileChooser> ToolkitFileChooser::createToolkitChooser(const VeltraFileChooserRequest& request) {
    const juce::File start =
        request.start.isEmpty() ? juce::File() : juce::File(juce::String::fromUTF8(request.start.getFullString().c_str()));
    return std::make_unique<juce::FileChooser>(juce::String::fromUTF8(request.title.c_str()), start,
                                               juce::String::fromUTF8(request.wildcards.c_str()), usesNativeDialog(),
                                               false);
}

std::vector<FileName> ToolkitFileChooser::showFiles(const VeltraFileChooserRequest& request) {
    std::unique_ptr<juce::FileChooser> chooser = createToolkitChooser(request);
    bool chosen = false;
    switch (request.mode) {
        case VeltraFileChooserRequest::OPEN:
            chosen = request.multiple ? chooser->browseForMultipleFilesToOpen() : chooser->browseForFileToOpen();
            break;
        case VeltraFileChooserRequest::SAVE: chosen = chooser->browseForFileToSave(request.warnAboutOverwriting); break;
        case VeltraFileChooserRequest::DIRECTORY: chosen = chooser->browseForDirectory(); break;
    }
    std::vector<FileName> names;
    if (!chosen) return names;
    for (const juce::File& file : chooser->getResults())
        if (file != juce::File()) names.emplace_back(file.getFullPathName().toStdString());
    return names;
}

FileName ToolkitFileChooser::show(const VeltraFileChooserRequest& request) {
    VeltraFileChooserRequest single = request;
    single.multiple = false;
    std::vector<FileName> names = showFiles(single);
    return names.empty() ? FileName() : names.front();
}

}  // namespace Veltra
