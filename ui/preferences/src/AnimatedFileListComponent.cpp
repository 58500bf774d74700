// The animation dialog's file list: the row operations and the painting of shortened paths.
#include "preferences/AnimatedFileListComponent.h"

#include <algorithm>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Both separators count on every platform, so a path written on another system is shortened too.
bool isSeparator(juce::juce_wchar c) { return c == '/' || c == '\\'; }

}  // namespace

// The component is its own list model, so the row count and the painting come from its own files_.
AnimatedFileListComponent::AnimatedFileListComponent() : juce::ListBox("textureFileList", nullptr) {
    setModel(this);
    setMultipleSelectionEnabled(true);
}

AnimatedFileListComponent::~AnimatedFileListComponent() { setModel(nullptr); }

// A null path becomes an empty entry instead of being skipped, so the added rows match the given
// paths one for one. The list box shows them after refresh.
void AnimatedFileListComponent::setFiles(const ConstRefArray<char const*>& paths, const std::vector<float>& times) {
    for (const char* path : paths) files_.emplace_back(path != nullptr ? path : "");
    sampleTimes_ = times;
}

// A move leaves the row count as it was but changes the text of rows, so the repaint is needed as
// well as the content update.
void AnimatedFileListComponent::refresh() {
    updateContent();
    repaint();
}

// Drops indices that files_ does not have and sorts the rest ascending. The move and remove
// operations rely on both: front is the topmost row, back the lowest, and each can index files_.
std::vector<int> AnimatedFileListComponent::selectedRows() const {
    std::vector<int> rows;
    const juce::SparseSet<int> selected = getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (selected[i] >= 0 && selected[i] < static_cast<int>(files_.size())) rows.push_back(selected[i]);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void AnimatedFileListComponent::selectRows(const std::vector<int>& rows) {
    juce::SparseSet<int> set;
    // The end of a juce::Range is exclusive, so row 4 alone is the range 4 to 5.
    for (int row : rows) set.addRange({row, row + 1});
    setSelectedRows(set, juce::sendNotification);
}

// Moves the selection up by one as a block; if row 0 is selected, nothing moves, so the gaps
// between selected rows are kept. Going top down, rows 2 and 3 of A B C D give A C B D, then A C D
// B, and the new selection is rows 1 and 2.
void AnimatedFileListComponent::moveSelectedUp() {
    std::vector<int> rows = selectedRows();
    if (rows.empty() || rows.front() == 0) return;
    for (int& row : rows) {
        std::swap(files_[static_cast<size_t>(row)], files_[static_cast<size_t>(row - 1)]);
        --row;
    }
    refresh();
    selectRows(rows);
}

void AnimatedFileListComponent::moveSelectedDown() {
    std::vector<int> rows = selectedRows();
    const int last = static_cast<int>(files_.size()) - 1;
    if (rows.empty() || rows.back() == last) return;
    // Works from the lowest row upwards. With rows 0 and 1 of A B C this gives A C B, then C A B.
    // Top down, the first swap would put A into row 1 and the second would carry it on to row 2.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        std::swap(files_[static_cast<size_t>(*row)], files_[static_cast<size_t>(*row + 1)]);
        ++*row;
    }
    refresh();
    selectRows(rows);
}

void AnimatedFileListComponent::removeSelected() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    // Erasing from the highest row down keeps the smaller indices still to be erased valid.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) files_.erase(files_.begin() + *row);
    // The old row numbers would now select the files that moved up into the gaps, so the selection
    // is cleared.
    deselectAllRows();
    refresh();
}

// Keeps everything up to and including the first run of separators and replaces the folders after
// it by an ellipsis, one more at each attempt, until the text fits. "C:/a/b/f.png" is tried as
// "C:/…/b/f.png", then as "C:/…/f.png".
juce::String AnimatedFileListComponent::shortenedPath(const juce::String& path, const juce::Font& font, int width) {
    // The 8 pixels are the margins paintListBoxItem leaves. Text may be 1.3 times too wide because
    // drawFittedText there may squeeze it to 0.7 of its width: at width 108 the limit is 130 for
    // 100 pixels, a scale of about 0.77.
    const float limit = 1.3f * static_cast<float>(width - 8);
    if (font.getStringWidthFloat(path) <= limit) return path;
    const int length = path.length();
    int runStart = 0;
    while (runStart < length && !isSeparator(path[runStart])) ++runStart;
    int runEnd = runStart;
    while (runEnd < length && isSeparator(path[runEnd])) ++runEnd;
    // Without a separator, or with nothing behind the first run, there is no folder to leave out.
    if (runStart == length || runEnd == length) return path;
    const juce::String head = path.substring(0, runEnd);
    juce::String formed = path;
    for (int i = runEnd; i < length; ++i) {
        if (!isSeparator(path[i])) continue;
        formed = head + juce::String::charToString(static_cast<juce::juce_wchar>(0x2026)) + path.substring(i);
        if (font.getStringWidthFloat(formed) < limit) return formed;
    }
    // Reached when no attempt fits: the last and shortest one is returned, or the whole path if no
    // further separator was found.
    return formed;
}

void AnimatedFileListComponent::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    // A list box may ask for rows beyond the last one, which must not index files_.
    if (row < 0 || row >= getNumRows()) return;
    const AppLookAndFeel& lf = getAppLookAndFeel();
    if (selected) g.fillAll(lf.getHighlightColour());
    const juce::Font font = lf.getFont();
    g.setColour(lf.getTextColour());
    g.setFont(font);
    const juce::String text =
        shortenedPath(juce::String::fromUTF8(files_[static_cast<size_t>(row)].c_str()), font, width);
    g.drawFittedText(text, 4, 0, width - 8, height, juce::Justification::centredLeft, 1, 0.7f);
}

}  // namespace Veltra
