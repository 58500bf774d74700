// The file and folder choosers of the application over the chooser seam, and the folder preferences they
// start from and remember.
#include "app/FileChoosers.h"

#include <algorithm>
#include <juce_core/juce_core.h>

#include "TextCase.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "nodes/Node.h"

namespace Veltra {

namespace {

// Borrowed pointer, null until setVeltraFileChooser() installs one. Nothing here deletes it, so
// whoever installs a chooser must keep it alive while it is set.
VeltraFileChooser* installedChooser = nullptr;

// Both browse functions ask through here. An empty result means that nothing was chosen, so a
// missing chooser looks like a cancelled one and ends their retry loops.
FileName showChooser(const std::string& title, const FileName& start, const std::string& wildcards,
                     VeltraFileChooserRequest::Mode mode) {
    if (installedChooser == nullptr) return FileName();
    // A relative start is replaced by an empty name, so the chooser is given an absolute place or
    // none.
    VeltraFileChooserRequest request{title, start.isAbsolute() ? start : FileName(), wildcards, mode};
    // A save never replaces an existing file without asking.
    request.warnAboutOverwriting = mode == VeltraFileChooserRequest::SAVE;
    return installedChooser->show(request);
}

using apptext::lowerCase;

// The bare extensions of the patterns ("*.vls" gives "vls"), in pattern order.
std::vector<std::string> bareExtensions(const std::string& wildcards) {
    std::vector<std::string> extensions;
    size_t start = 0;
    // The bound is inclusive, so even an empty text yields one (empty) entry and front() on the
    // result is valid. For "*.vls;*.vlm", 11 characters long, start goes 0, 6, 12 and the loop
    // ends with "vls" and "vlm".
    while (start <= wildcards.size()) {
        const size_t end = std::min(wildcards.find(';', start), wildcards.size());
        std::string pattern = wildcards.substr(start, end - start);
        // Strips stars and dots at both ends but keeps inner ones: "*.tar.gz" gives "tar.gz". A
        // pattern of nothing else, such as "*.*", becomes an empty extension.
        const size_t first = pattern.find_first_not_of("*.");
        const size_t last = pattern.find_last_not_of("*.");
        extensions.push_back(first == std::string::npos ? std::string() : pattern.substr(first, last - first + 1));
        start = end + 1;
    }
    return extensions;
}

// Does nothing without a preference id, without local preferences, or when the node has no such
// attribute; that last test must come before attribute() is called.
void rememberFolder(AttributeId preference, const FileName& folder) {
    if (preference == A_UNKNOWN) return;
    Node* preferences = veltraApp.localPreferences();
    if (preferences == nullptr || !preferences->attributes().infoSet().positionOf(preference).has_value()) return;
    Attribute& attribute = preferences->attributes().attribute(preference);
    attribute.setString(folder.getFullString().c_str());
    attribute.setChanged(true);
    preferences->attributes().markDirty(true);
    preferences->evaluate(false, true);
}

// The chooser's own question before a file is replaced; false keeps the file.
bool confirmOverwrite(const FileName& file) {
    return showOkCancelBox("File already exists",
                           "There's already a file called: " + file.getFullString() +
                               "\n\nAre you sure you want to overwrite it?",
                           false, nullptr, "Overwrite", "Cancel");
}

// The absolute test comes first, so a relative name is refused without a check of its access
// rights.
bool canWrite(const FileName& name) { return name.isAbsolute() && name.hasWriteAccess(); }

}  // namespace

// Hands back the previous chooser, so a caller that replaces it for a while can restore it.
VeltraFileChooser* setVeltraFileChooser(VeltraFileChooser* chooser) { return std::exchange(installedChooser, chooser); }

VeltraFileChooser* installedVeltraFileChooser() { return installedChooser; }

// Builds on show() for a single file. A cancelled choice becomes an empty list, not a list holding
// one empty name.
std::vector<FileName> VeltraFileChooser::showFiles(const VeltraFileChooserRequest& request) {
    FileName chosen = show(request);
    if (chosen.isEmpty()) return {};
    return {chosen};
}

// Shortens the name until it exists, or empties it when no part does. With only /data present,
// /data/jobs/a.vls becomes /data; a name that exists already stays as it is, even if it is a file.
void toExistingAncestor(FileName& name) {
    while (!name.isEmpty()) {
        if (name.exists()) return;  // a relative name reports that it cannot be tested
        FileName parent = name.getParent();
        // A name that is its own parent can't get shorter; without this exit the loop would not
        // end.
        if (parent == name) {
            name = FileName();
            return;
        }
        name = parent;
    }
}

FileName VeltraApp::preferenceFolder(AttributeId preference) const {
    FileName folder;
    if (Node* preferences = localPreferences()) {
        const char* text = preferences->attributes().attribute(preference).getString();
        folder = FileName(text != nullptr ? text : "");
    }
    // The remembered folder may have been removed since, so its nearest existing ancestor is used,
    // and the user's documents folder when none is left.
    toExistingAncestor(folder);
    if (folder.isEmpty())
        folder = FileName(
            juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName().toStdString());
    return folder;
}

// Asks again until the answer is usable or the user cancels. An empty result means cancelled, and
// the folder preference is then left unchanged.
FileName browseForFile(VeltraApp& app, const std::string& title, const std::string& wildcards, bool open,
                       AttributeId folderPreference, const FileName& initialFile) {
    std::vector<std::string> extensions;
    if (!open)
        for (const std::string& extension : bareExtensions(wildcards)) extensions.push_back(lowerCase(extension));

    FileName start = initialFile;
    toExistingAncestor(start);
    if (start.isEmpty() && folderPreference != A_UNKNOWN) start = app.preferenceFolder(folderPreference);
    // For a save, the shortening above may have cut off the proposed file name, so it is put back
    // on the folder that was found: /data/new/a.vls with only /data present starts at /data/a.vls.
    if (!open && !initialFile.isEmpty() && start.isAbsolute() && start != initialFile && start.existsAsDirectory() &&
        !initialFile.tokens().empty())
        start.concat(FileName(initialFile.tokens().back()));

    for (;;) {
        FileName chosen = showChooser(title, start, wildcards,
                                      open ? VeltraFileChooserRequest::OPEN : VeltraFileChooserRequest::SAVE);
        if (chosen.isEmpty()) return chosen;
        if (!open) {
            // The dot is dropped because the extensions to compare with are bare and in lower
            // case.
            std::string suffix = chosen.getSuffix(true);
            if (!suffix.empty() && suffix[0] == '.') suffix.erase(0, 1);
            if (std::find(extensions.begin(), extensions.end(), suffix) == extensions.end() && !extensions.empty()) {
                // An unlisted suffix gives way to the first pattern's: with "*.vls;*.vlm", the
                // answer "scene" becomes "scene.vls". The write test below therefore sees the
                // final name.
                chosen.setSuffix("." + bareExtensions(wildcards).front());
                // The chooser asked about the name it gave; the one with the suffix is asked about here.
                if (chosen.isAbsolute() && chosen.exists() && !confirmOverwrite(chosen)) continue;
            }
            if (!canWrite(chosen)) {
                showMessageBox("Save File Error",
                               "Can't open file '" + chosen.getFullString() +
                                   "' for writing.\nPlease check file or directory permissions.",
                               nullptr, 0);
                continue;
            }
        } else if (!(chosen.isAbsolute() && chosen.existsAsFile())) {
            showMessageBox("Open File Error", "File '" + chosen.getFullString() + "' not found.", nullptr, 0);
            continue;
        }
        // Reached by accepted answers only, so a refused or cancelled one doesn't move the
        // remembered folder.
        rememberFolder(folderPreference, chosen.getParent());
        return chosen;
    }
}

FileName browseForDirectory(VeltraApp& app, const std::string& title, AttributeId folderPreference,
                            const FileName& initialFolder) {
    FileName start = initialFolder;
    // An existing file as the start stands for the folder that holds it.
    if (start.isAbsolute() && start.existsAsFile()) start = start.getParent();
    toExistingAncestor(start);
    if (start.isEmpty() && folderPreference != A_UNKNOWN) start = app.preferenceFolder(folderPreference);
    for (;;) {
        FileName chosen = showChooser(title, start, "", VeltraFileChooserRequest::DIRECTORY);
        if (chosen.isEmpty()) return chosen;
        if (canWrite(chosen)) {
            // Stores the folder around the chosen one, so after /data/out the next chooser starts
            // in /data, where its neighbours are listed.
            rememberFolder(folderPreference, chosen.getParent());
            return chosen;
        }
        showMessageBox("Choose Directory Error",
                       "Can't open directory'" + chosen.getFullString() +
                           "' for writing.\nPlease check directory permissions.",
                       nullptr, 0);
    }
}

// The Veltra:: qualifier is needed: inside this class the plain name finds the member, which hides
// the free function.
FileName ApplicationFileChooser::browseForFile(const FileChooseRequest& request) {
    return Veltra::browseForFile(app_, request.title, request.wildcards, request.forOpening,
                                 request.folderPreference, request.initialFile);
}

}  // namespace Veltra
