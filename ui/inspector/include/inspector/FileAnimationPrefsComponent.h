// The content of the dialog that assigns a file-sequence animation to an item's file attribute, as a seam: the
// preferences library installs the factory of the real content; while none is installed the inspector's
// animation buttons are disabled. assignFileAnimation runs the dialog around the content. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class NodeItem;

class FileAnimationPrefsComponent : public juce::Component {
public:
    using Factory = std::unique_ptr<FileAnimationPrefsComponent> (*)(NodeItem* item);

    // The content for the item; null while no factory is installed.
    static std::unique_ptr<FileAnimationPrefsComponent> create(NodeItem* item);
    // Installs the factory (null: none) and returns the previous one.
    static Factory setFactory(Factory factory);
    static bool isAvailable();

    // Writes the chosen files and timing into the item's animation attributes.
    virtual void applyAnimation() = 0;
};

// Shows the content for the item in a settings dialog with "Ok" and "Cancel" over the parent's window under the
// title; "Ok" applies the animation. Nothing happens without a factory. True when the animation was applied.
bool assignFileAnimation(NodeItem* item, const juce::String& title, bool resizable, juce::Component* parent);

}  // namespace Veltra
