// The import of files dropped on (or chosen for) a node graph editor panel, run 30 ms later so that the drag
// gesture has ended before the import and its dialogs start. Each file stays read-locked while the message
// waits; when the panel is gone by then, nothing is imported. The message deletes itself after its callback.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/FileLock.h"

namespace Veltra {

class NodeGraphEditorPanel;

class FilesDropMessage : public juce::Timer {
public:
    static constexpr int kDelayMs = 30;

    FilesDropMessage(NodeGraphEditorPanel* panel, const juce::StringArray& files, juce::Point<int> position);
    FilesDropMessage(NodeGraphEditorPanel* panel, const juce::Array<juce::File>& files, juce::Point<int> position);
    // Releases the locks.
    ~FilesDropMessage() override;

    // Makes a message for the files at the panel's view position, brings the panel's window to the front with
    // the focus and starts the timer; the message owns itself from then on.
    static void post(NodeGraphEditorPanel& panel, const juce::StringArray& files, juce::Point<int> position);
    static void post(NodeGraphEditorPanel& panel, const juce::Array<juce::File>& files, juce::Point<int> position);

    // Imports into the panel's graph at the graph point of the position, then deletes the message.
    void timerCallback() override;

    const juce::StringArray& getFiles() const { return files; }
    size_t lockedFileCount() const;

private:
    void lockFiles();
    static void start(FilesDropMessage* message);

    juce::Component::SafePointer<NodeGraphEditorPanel> panel;
    juce::Point<int> position;
    juce::StringArray files;
    std::vector<std::unique_ptr<FileReadLock>> locks;
};

}  // namespace Veltra
