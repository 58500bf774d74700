// The log viewer pane: its descriptor, the editor on the log text and the refresh that keeps the view in place.
#include "workspace/LogComponent.h"

#include <algorithm>
#include <string>

#include "foundation/Log.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/BuiltInPanes.h"

namespace Veltra {

namespace {

// Shows the in-memory log in a read-only editor and polls for changes with a timer. timerCallback
// compares the log's change count with the one last shown; on a difference it replaces the whole
// document and then restores the reader's place. The descriptor is built once and carries the
// create function for new panes.
constexpr juce::uint32 kLogBackground = 0xff252525;

}  // namespace

// The row of the built-in pane table gives the name, description and instance limit.
const WorkPaneModuleInfo& LogComponent::moduleDescriptor() {
    static const BuiltInPane& row = *builtInPane(kLogViewerPaneId);
    static WorkPaneModuleInfo info(row.id, FileName(), &LogComponent::create, row.instanceLimit, row.name,
                                   row.description, true, false);
    return info;
}

namespace {

// Registers the log viewer at static initialisation (the library is linked whole).
[[maybe_unused]] const WorkPaneModuleInfo& logViewerRegistration = LogComponent::moduleDescriptor();

}  // namespace

VeltraModule* LogComponent::create(const VeltraModuleInfo& info) { return new LogComponent(info); }

LogComponent::LogComponent(const VeltraModuleInfo& info) : WorkPaneModule(info) {
    setName("Log component");
    editor_ = std::make_unique<juce::CodeEditorComponent>(document_, nullptr);
    addAndMakeVisible(*editor_);
    editor_->setFont(getAppLookAndFeel().getScaledMonospacedFont(1.0f));
    lastChangeCount_ = 0;
    // Called directly so that existing log text appears at once and not after the first timer
    // period.
    timerCallback();
    editor_->setReadOnly(true);
    startTimer(kRefreshPeriodMs);
}

LogComponent::~LogComponent() { stopTimer(); }

void LogComponent::getCommandIds(juce::Array<int>&) {}

void LogComponent::getDefaultToolbarItemIds(juce::Array<int>& ids) {
    ids.add(kSaveCommand);
    ids.add(kCopyCommand);
    ids.add(kClearCommand);
}

void LogComponent::timerCallback() {
    if (memoryLogChangeCount() == lastChangeCount_) return;
    // The line count and the visible lines have to be read before the text is replaced. Measuring
    // half a line in from each edge passes over lines that barely show.
    const int oldLines = document_.getNumLines();
    const uint32_t oldCount = lastChangeCount_;
    const float halfLine = static_cast<float>(editor_->getLineHeight()) * 0.5f;
    const int bottomLine =
        editor_->getPositionAt(0, static_cast<int>(static_cast<float>(editor_->getHeight()) - halfLine)).getLineNumber();
    const int topLine = editor_->getPositionAt(0, static_cast<int>(halfLine)).getLineNumber();

    std::string text;
    uint32_t newCount = 0;
    memoryLogSnapshot(text, newCount);
    // The count delivered with the text is kept, not the one tested above, since the log may have
    // grown in between.
    lastChangeCount_ = newCount;
    document_.replaceAllContent(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    document_.clearUndoHistory();

    const int newLines = document_.getNumLines();
    // With the last line in view, the editor follows the end of the log.
    if (bottomLine == oldLines - 1 || oldLines == 0) {
        editor_->moveCaretTo(juce::CodeDocument::Position(document_, std::max(0, newLines - 1), 0), false);
    } else {
        const int64_t first = static_cast<int64_t>(topLine) + (newLines - oldLines) -
                              static_cast<int64_t>(static_cast<uint32_t>(newCount - oldCount));
        editor_->scrollToLine(static_cast<int>(std::max<int64_t>(0, first)));
    }
}

void LogComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colour(kLogBackground)); }

void LogComponent::resized() { editor_->setBounds(getLocalBounds()); }

}  // namespace Veltra
