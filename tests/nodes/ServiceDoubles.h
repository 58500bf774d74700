// Recording stand-ins for the application services the node model calls, and a guard that installs them in
// the service slots for one test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "services/FileChooser.h"
#include "nodes/IconSet.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"
#include "nodes/RenderTargetManager.h"
#include "nodes/UndoHistory.h"

using namespace Veltra;

namespace testdoubles {

// One call the node model made on the undo history.
struct UndoCall {
    std::string operation;  // the operation's name, e.g. "recordItemCreation"
    NodeItem* item = nullptr;
    NodePin* pin = nullptr;
    Veltra::AttributeId attribute{};
    int list = 0;
    // recordTimeChange: the root graph's time when the call was made, and the mode asked for.
    float time = 0;
    int mode = 0;

    friend bool operator==(const UndoCall&, const UndoCall&) = default;
};

// Records every call; keeps the recording mode and a count of open transactions so that isRecording()
// answers as the real history does.
class RecordingUndoHistory : public UndoHistory {
public:
    std::vector<UndoCall> calls;
    UndoRecordingMode mode = UNDO_MODE_RECORDING;
    int openTransactions = 0;

    UndoRecordingMode recordingMode() const override { return mode; }
    bool isRecording() const override { return mode != UNDO_MODE_SUSPENDED && openTransactions > 0; }

    void beginTransaction(int list) override {
        record("beginTransaction", nullptr, nullptr, {}, list);
        if (mode != UNDO_MODE_SUSPENDED) ++openTransactions;
    }
    void endTransaction(int list) override {
        record("endTransaction", nullptr, nullptr, {}, list);
        if (mode != UNDO_MODE_SUSPENDED && openTransactions > 0) --openTransactions;
    }
    void cancelTransaction() override {
        record("cancelTransaction", nullptr, nullptr, {}, 0);
        if (mode == UNDO_MODE_RECORDING && openTransactions > 0) --openTransactions;
    }
    void recordItemCreation(NodeItem* item, int list) override {
        record("recordItemCreation", item, nullptr, {}, list);
    }
    void recordItemDeletion(NodeItem* item, int list) override {
        record("recordItemDeletion", item, nullptr, {}, list);
    }
    void recordAttributeChange(NodeItem* item, Veltra::AttributeId attribute, int list) override {
        record("recordAttributeChange", item, nullptr, attribute, list);
    }
    void recordConnectionChange(NodePin* pin, int list) override {
        record("recordConnectionChange", nullptr, pin, {}, list);
    }
    void updateItemEntry(NodeItem* item) override { record("updateItemEntry", item, nullptr, {}, 0); }
    void removeItemEntry(NodeItem* item) override { record("removeItemEntry", item, nullptr, {}, 0); }
    void recordReplayConnectionChange(NodePin* pin) override {
        record("recordReplayConnectionChange", nullptr, pin, {}, 0);
    }
    void recordTimeChange(RootNodeGraph* root, UndoRecordingMode recordingMode, int list) override;

    // The names of the recorded operations, in call order.
    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const UndoCall& call : calls) names.push_back(call.operation);
        return names;
    }

protected:
    void setRecordingSuspended(bool suspended) override {
        record(suspended ? "suspend" : "resume", nullptr, nullptr, {}, 0);
        if (suspended) {
            modeBeforeSuspension_ = mode;
            mode = UNDO_MODE_SUSPENDED;
        } else {
            mode = modeBeforeSuspension_;
        }
    }

private:
    void record(const char* operation, NodeItem* item, NodePin* pin, Veltra::AttributeId attribute, int list) {
        calls.push_back({operation, item, pin, attribute, list});
    }

    UndoRecordingMode modeBeforeSuspension_ = UNDO_MODE_RECORDING;
};

// Answers each file request with the next scripted choice (the empty name, cancelled, once they run out)
// and keeps the requests.
class ScriptedFileChooser : public FileChooser {
public:
    std::deque<FileName> choices;
    std::vector<FileChooseRequest> requests;

    FileName browseForFile(const FileChooseRequest& request) override {
        requests.push_back(request);
        if (choices.empty()) return FileName();
        FileName choice = choices.front();
        choices.pop_front();
        return choice;
    }
};

// Installs a file chooser in its slot for its lifetime and restores the previous one.
class ScopedFileChooser {
public:
    explicit ScopedFileChooser(FileChooser* chooser) : previous_(AppServices::setFileChooser(chooser)) {}
    ~ScopedFileChooser() { AppServices::setFileChooser(previous_); }
    ScopedFileChooser(const ScopedFileChooser&) = delete;
    ScopedFileChooser& operator=(const ScopedFileChooser&) = delete;

private:
    FileChooser* previous_;
};

// Records the items it is asked to mark; marks itself modified on the first one unless told otherwise. The
// project settings and preview render target nodes are what the test sets (null: the base reports it), and
// every request for them is counted.
class RecordingProject : public Project {
public:
    std::vector<NodeItem*> markedItems;
    bool modified = false;
    bool staysUnmodified = false;
    Node* projectSettingsNode = nullptr;
    FileName projectFileName;
    FileName projectFile() const override { return projectFileName; }
    Node* previewRenderTargetNode = nullptr;
    int projectSettingsRequests = 0;
    int previewRenderTargetRequests = 0;

    Node* projectSettings() override {
        ++projectSettingsRequests;
        return projectSettingsNode != nullptr ? projectSettingsNode : Project::projectSettings();
    }
    Node* previewRenderTarget() override {
        ++previewRenderTargetRequests;
        return previewRenderTargetNode != nullptr ? previewRenderTargetNode : Project::previewRenderTarget();
    }

    bool isModified() const override { return modified; }
    void markModified(NodeItem* item) override {
        markedItems.push_back(item);
        if (!staysUnmodified) modified = true;
    }
};

class RecordingProjectManager : public ProjectManager {
public:
    RecordingProject project;
    Project* currentProject() override { return &project; }
};

class RecordingRenderTargetManager : public RenderTargetManager {
public:
    std::vector<std::pair<NodeItem*, NodeItem*>> replacements;
    void onItemReplaced(NodeItem* oldItem, NodeItem* newItem) override { replacements.emplace_back(oldItem, newItem); }
};

// Hands out distinct image references that only identify the icon; they must never be dereferenced.
class RecordingIconSet : public IconSet {
public:
    explicit RecordingIconSet(int count = 4) : images_(static_cast<size_t>(count)) {}
    mutable std::vector<int> requestedIds;

    int imageCount() const override { return static_cast<int>(images_.size()); }
    const juce::Image& image(int iconId) const override {
        requestedIds.push_back(iconId);
        return reinterpret_cast<const juce::Image&>(images_.at(static_cast<size_t>(iconId)));
    }
    const juce::Image& fallbackImage() const override { return reinterpret_cast<const juce::Image&>(fallback_); }

private:
    struct Placeholder {
        char byte = 0;
    };
    std::vector<Placeholder> images_;
    Placeholder fallback_;
};

// Installs the given services in the slots for its lifetime (null leaves a slot empty) and restores the
// previous ones.
class ScopedServices {
public:
    ScopedServices(ChangeManager* changes, ProjectManager* projects, RenderTargetManager* renderTargets = nullptr,
                   UndoHistory* undo = nullptr, IconSet* icons = nullptr)
        : changes_(AppServices::setChangeManager(changes)),
          projects_(AppServices::setProjectManager(projects)),
          renderTargets_(AppServices::setRenderTargetManager(renderTargets)),
          undo_(AppServices::setUndoHistory(undo)),
          icons_(AppServices::setIconSet(icons)) {}
    ~ScopedServices() {
        AppServices::setChangeManager(changes_);
        AppServices::setProjectManager(projects_);
        AppServices::setRenderTargetManager(renderTargets_);
        AppServices::setUndoHistory(undo_);
        AppServices::setIconSet(icons_);
    }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    ChangeManager* changes_;
    ProjectManager* projects_;
    RenderTargetManager* renderTargets_;
    UndoHistory* undo_;
    IconSet* icons_;
};

inline void RecordingUndoHistory::recordTimeChange(RootNodeGraph* root, UndoRecordingMode recordingMode, int list) {
    UndoCall call{"recordTimeChange", root, nullptr, {}, list};
    call.time = root != nullptr ? root->attributes().time() : 0;
    call.mode = recordingMode;
    calls.push_back(call);
}

}  // namespace testdoubles
