// The bodies of the log viewer's commands: clear (108), copy to the clipboard with "\n" line ends (109) and save
// to a file (110) as UTF-8 without a byte-order mark with "\r\n" line ends, written through a replacing file so
// that a failed write leaves an existing file as it was.
#include <ctime>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/CommandAccess.h"
#include "CommandBodyGroups.h"
#include "app/CommandBodyTable.h"
#include "app/FileChoosers.h"
#include "foundation/Log.h"
#include "foundation/ReplacingFile.h"
#include "foundation/Version.h"

namespace Veltra {

const std::initializer_list<int32_t> kLogCommandIds = {108, 109, 110};

namespace {

// "veltra 3.04 261214 234512.log": the version and the local time, no colons or slashes.
std::string defaultLogFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%y%m%d %H%M%S", &local);
    return std::string("veltra ") + kVersionText + " " + stamp + ".log";
}

// Every "\n" not already after a "\r" becomes "\r\n".
std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

void warn(juce::Component* owner, const std::string& title, const std::string& text) {
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, juce::String::fromUTF8(title.c_str()),
                                      juce::String::fromUTF8(text.c_str()), {}, owner);
}

bool saveLog(CommandParameters& parameters) {
    juce::Component* owner = paneOf<juce::Component>(parameters);
    VeltraFileChooser* chooser = installedVeltraFileChooser();
    if (chooser == nullptr) return true;
    VeltraFileChooserRequest request;
    request.title = "Please select a log file name and directory...";
    request.mode = VeltraFileChooserRequest::SAVE;
    request.warnAboutOverwriting = true;
    const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    request.start = FileName(documents.getChildFile(defaultLogFileName()).getFullPathName().toStdString());
    for (;;) {
        const FileName chosen = chooser->show(request);
        if (chosen.isEmpty()) return true;
        request.start = chosen;
        const std::string path = chosen.getFullString();
        const std::string text = withCrLf(memoryLogText());
        ReplacingFile out(path);
        if (!out.ok()) {
            warn(owner, "File Write Error", "Could not open file '" + path + "' for writing");
            continue;
        }
        if (out.write(text.data(), text.size()) && out.commit()) return true;
        warn(owner, "File Write Error", "Could not write file '" + path + "'");
    }
}

}  // namespace

void installLogCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(108, [](CommandParameters&) {
        clearMemoryLog();
        return true;
    });
    table.install(109, [](CommandParameters&) {
        juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(memoryLogText().c_str()));
        return true;
    });
    table.install(110, saveLog);
}

}  // namespace Veltra
