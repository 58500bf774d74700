// The file dialog: the record turned into a request of the application's file chooser, its answer written back.
#include "lua/gui/LuaFileDialogProperties.h"

#include <vector>

#include <juce_core/juce_core.h>

namespace Veltra {

namespace {

// Runs a file dialog from the properties of the record. show() lets request() translate them into
// a VeltraFileChooserRequest, hands that to the installed chooser and writes the chosen names back
// as full paths. They go to "multiResult" when the request allowed several files and to "result"
// otherwise, so a script has to read the property that fits its settings. The home folder found
// here serves both as the default of "path" and as the start for a path that is not absolute.
std::string homeFolderPath() {
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName().toStdString();
}

// The patterns split at ";" and trimmed, joined again by ";"; every file when none is left.
std::string dialogPatternList(const std::string& wildcards) {
    // For example "*.lua; *.cpp;" comes out as "*.lua;*.cpp", while " ; " leaves no pattern and
    // comes out as "*".
    juce::StringArray patterns;
    patterns.addTokens(juce::String::fromUTF8(wildcards.c_str()), ";", "");
    patterns.trim();
    patterns.removeEmptyStrings();
    return patterns.isEmpty() ? std::string("*") : patterns.joinIntoString(";").toStdString();
}

}  // namespace

LuaFileDialogProperties::LuaFileDialogProperties() {
    addProperty("path", Property(true, "Initial path where the file dialogs opens.", LuaValue(homeFolderPath())));
    addProperty("wildcards",
                Property(true,
                         "List of file wildcards, only files that match these wildcards will be visible (e.g. *.lua; "
                         "*.cpp). Multiple patterns can be separated with semicolons.",
                         LuaValue("*")));
    addProperty("result", Property(true,
                                   "Absolute path of the selected file or directory, empty string when the user "
                                   "cancelled the dialog.",
                                   LuaValue("")));
    addProperty("save", Property(true, "True to show a file save dialog, false for an open dialog or directory browse "
                                       "dialog.",
                                 LuaValue(true)));
    addProperty("browseDirectory",
                Property(true, "True when a file-dialog should only select directories.", LuaValue(false)));
    addProperty("multiFile",
                Property(true, "True when a file-dialog should be able to select multiple files.", LuaValue(false)));
    // The empty array is given its element type explicitly, since there is no entry to take it
    // from.
    addProperty("multiResult", Property(true, "Contains a table of file names if multiple file selecting is enabled.",
                                        LuaValueArray(0, LuaValue::STRING)));
}

VeltraFileChooserRequest LuaFileDialogProperties::request() const {
    VeltraFileChooserRequest request;
    request.title = property("title").value().toString();
    // A relative or empty path starts in the home folder.
    const FileName path(property("path").value().toString());
    request.start = path.isAbsolute() ? path : FileName(homeFolderPath());
    request.wildcards = dialogPatternList(property("wildcards").value().toString());
    // The directory choice is tested first and wins over "save". As "save" starts out true, a
    // script that sets only "browseDirectory" still gets a directory dialog.
    if (property("browseDirectory").value().toBool()) {
        request.mode = VeltraFileChooserRequest::DIRECTORY;
    } else if (property("save").value().toBool()) {
        request.mode = VeltraFileChooserRequest::SAVE;
        request.warnAboutOverwriting = true;
    } else {
        request.mode = VeltraFileChooserRequest::OPEN;
        // "multiFile" is read in this mode only; the other two leave the request's multiple at its
        // initial value.
        request.multiple = property("multiFile").value().toBool();
    }
    return request;
}

void LuaFileDialogProperties::show() {
    VeltraFileChooser* chooser = installedVeltraFileChooser();
    if (chooser == nullptr) return;  // no chooser window: as a cancel
    const VeltraFileChooserRequest asked = request();
    // The branch goes by the request and not by "multiFile", because that property may be true in
    // a mode that ignores it.
    if (asked.multiple) {
        const std::vector<FileName> chosen = chooser->showFiles(asked);
        if (chosen.empty()) return;
        std::vector<std::string> paths;
        paths.reserve(chosen.size());
        for (const FileName& name : chosen) paths.push_back(name.getFullString());
        property("multiResult").setArrayValue(LuaValueArray(paths));
        return;
    }
    const FileName chosen = chooser->show(asked);
    if (!chosen.isEmpty()) property("result").setValue(LuaValue(chosen.getFullString()));
}

}  // namespace Veltra
