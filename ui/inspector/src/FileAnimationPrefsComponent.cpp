// The file animation dialog's content factory slot and the modal run of the dialog.
#include "inspector/FileAnimationPrefsComponent.h"

#include <atomic>

#include "widgets/SettingsComponent.h"
#include "widgets/SettingsDialogWindow.h"

namespace Veltra {

namespace {

// Holds one process-wide factory for the dialog's content and runs the dialog around what it
// makes. Without a factory create() returns null, and assignFileAnimation gives up before any
// window opens. The animation is applied only once the dialog has returned Ok.
std::atomic<FileAnimationPrefsComponent::Factory> installedFactory{nullptr};

}  // namespace

std::unique_ptr<FileAnimationPrefsComponent> FileAnimationPrefsComponent::create(NodeItem* item) {
    // Loaded once into a local, so a concurrent setFactory cannot make the pointer null between
    // test and call.
    const Factory factory = installedFactory.load();
    return factory != nullptr ? factory(item) : nullptr;
}

FileAnimationPrefsComponent::Factory FileAnimationPrefsComponent::setFactory(Factory factory) {
    return installedFactory.exchange(factory);
}

bool FileAnimationPrefsComponent::isAvailable() { return installedFactory.load() != nullptr; }

bool assignFileAnimation(NodeItem* item, const juce::String& title, bool resizable, juce::Component* parent) {
    std::unique_ptr<FileAnimationPrefsComponent> content = FileAnimationPrefsComponent::create(item);
    if (content == nullptr) return false;
    // Built over a raw pointer to the content; being the later local, it is destroyed before the
    // content.
    const auto settings = SettingsComponent::create(content.get(), juce::String(), 0, "Ok", "Cancel");
    juce::Component* window = parent != nullptr ? parent->getTopLevelComponent() : nullptr;
    if (showSettingsDialog(*settings, window, title, resizable, false) != kSettingsDialogOk) return false;
    content->applyAnimation();
    return true;
}

}  // namespace Veltra
