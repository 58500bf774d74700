// The file list of the file animation dialog: the paths of a file-sequence animation in animation order, with
// multiple selection, moving the selected files up or down, removing them, and rows that shorten a path too
// wide for them to its head, an ellipsis and its tail. It also keeps the animation's sample times, which the
// dialog rebuilds from its timing fields. Message thread only.
#pragma once

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefArrays.h"

namespace Veltra {

class AnimatedFileListComponent : public juce::ListBox, public juce::ListBoxModel {
public:
    AnimatedFileListComponent();
    ~AnimatedFileListComponent() override;

    // Appends the paths and replaces the sample times.
    void setFiles(const ConstRefArray<char const*>& paths, const std::vector<float>& times);
    void moveSelectedUp();
    void moveSelectedDown();
    void removeSelected();
    // Refreshes the rows and repaints.
    void refresh();

    std::vector<std::string>& files() { return files_; }
    std::vector<float>& sampleTimes() { return sampleTimes_; }

    // The text a row of the width shows for the path in the font: the whole path when it fits the limit
    // 1.3 x (width - 8), else its head up to the first separator run, U+2026 and the first tail (from a later
    // separator on) narrower than the limit, or the last one formed.
    static juce::String shortenedPath(const juce::String& path, const juce::Font& font, int width);

    // ---- juce::ListBoxModel
    int getNumRows() override { return static_cast<int>(files_.size()); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;

private:
    // Selects exactly the rows, notifying the list.
    void selectRows(const std::vector<int>& rows);
    std::vector<int> selectedRows() const;

    std::vector<float> sampleTimes_;
    std::vector<std::string> files_;
};

}  // namespace Veltra
