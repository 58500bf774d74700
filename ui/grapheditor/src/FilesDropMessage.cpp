// The delayed import of dropped or chosen files with their read locks.
#include "grapheditor/FilesDropMessage.h"

#include <string>

#include "app/FileImport.h"
#include "grapheditor/NodeGraphEditorPanel.h"

namespace Veltra {

// Carries dropped or chosen files across a short delay, trying to read-lock each one as soon as
// the message is built. post() allocates the message, start() brings the panel's window forward
// and starts the timer, and timerCallback() imports the files and deletes the message. The panel
// may disappear during the delay, in which case the import is skipped but the message is still
// deleted.
FilesDropMessage::FilesDropMessage(NodeGraphEditorPanel* target, const juce::StringArray& paths,
                                   juce::Point<int> at)
    : panel(target), position(at), files(paths) {
    lockFiles();
}

FilesDropMessage::FilesDropMessage(NodeGraphEditorPanel* target, const juce::Array<juce::File>& chosen,
                                   juce::Point<int> at)
    : panel(target), position(at) {
    for (const juce::File& file : chosen) files.add(file.getFullPathName());
    lockFiles();
}

FilesDropMessage::~FilesDropMessage() { locks.clear(); }

void FilesDropMessage::lockFiles() {
    // A file that cannot be locked is still imported.
    for (const juce::String& path : files) {
        auto lock = std::make_unique<FileReadLock>();
        lock->lock(FileName(path.toStdString()));
        // Stored even when locking failed, so locks has one entry per path and lockedFileCount()
        // has to ask each of them.
        locks.push_back(std::move(lock));
    }
}

size_t FilesDropMessage::lockedFileCount() const {
    size_t count = 0;
    for (const auto& lock : locks) count += lock->isLocked() ? 1 : 0;
    return count;
}

void FilesDropMessage::start(FilesDropMessage* message) {
    if (NodeGraphEditorPanel* target = message->panel.getComponent())
        if (juce::Component* window = target->getTopLevelComponent()) {
            window->toFront(true);
            target->grabKeyboardFocus();
        }
    // From here the message owns itself, so callers must not keep or delete the pointer.
    message->startTimer(kDelayMs);
}

void FilesDropMessage::post(NodeGraphEditorPanel& target, const juce::StringArray& paths, juce::Point<int> at) {
    start(new FilesDropMessage(&target, paths, at));
}

void FilesDropMessage::post(NodeGraphEditorPanel& target, const juce::Array<juce::File>& chosen,
                            juce::Point<int> at) {
    start(new FilesDropMessage(&target, chosen, at));
}

void FilesDropMessage::timerCallback() {
    // JUCE timers repeat, so this one is stopped before the import, which could otherwise be
    // entered again if it ran a message loop.
    stopTimer();
    if (NodeGraphEditorPanel* target = panel.getComponent()) {
        std::vector<std::string> paths;
        for (const juce::String& path : files) paths.push_back(path.toStdString());
        // The drop point is kept in view coordinates and converted only now, using the panel's
        // view at import time.
        const juce::Point<float> point = target->viewToGraph(position.toFloat());
        importDroppedFiles(paths, target->getGraph(), {point.x, point.y});
    }
    // The locks are destroyed here, after importDroppedFiles() has returned. No member may be
    // touched afterwards.
    delete this;
}

}  // namespace Veltra
