// The search field over one or more search indexes: as the user types it lists the entries whose search text
// contains the text (one row per distinct text, in byte order) and hands the chosen one to its listener.
// Return chooses the selected row, the arrows move the selection, Escape or the focus leaving the editor
// cancels. The listener may delete the box from inside its callbacks. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SearchIndex.h"
#include "widgets/SearchBoxListener.h"

namespace Veltra {

class SearchBox;

// The rows of the result list: the box's results in their order.
class ResultListModel : public juce::ListBoxModel {
public:
    explicit ResultListModel(SearchBox& box) : box_(box) {}

    int getNumRows() override { return static_cast<int>(rows_.size()); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;

    void setRows(const SearchResultSet& results);
    const std::vector<RefPtr<SearchIndexEntry>>& rows() const { return rows_; }
    // The row's entry goes to the box's listener; a row outside the list does nothing.
    void activate(int row);

private:
    SearchBox& box_;
    std::vector<RefPtr<SearchIndexEntry>> rows_;
};

class SearchBox : public juce::Component,
                  public juce::TextEditor::Listener,
                  public juce::KeyListener,
                  public juce::FocusChangeListener {
public:
    explicit SearchBox(std::vector<SearchIndex*> indexes);
    static std::unique_ptr<SearchBox> create(SearchIndex* index);
    static std::unique_ptr<SearchBox> createWithIndexes(std::vector<SearchIndex*> indexes);
    ~SearchBox() override;

    void setListener(SearchBoxListener* listener) { listener_ = listener; }
    SearchBoxListener* listener() const { return listener_; }
    juce::TextEditor& editor() { return *editor_; }
    juce::ListBox& resultList() { return *list_; }
    ResultListModel& model() { return *model_; }

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void globalFocusChanged(juce::Component* focused) override;

private:
    void cancel();
    void clearResults();
    void moveSelection(int step);
    void listenToFocus(bool listen);

    std::vector<SearchIndex*> indexes_;
    SearchResultSet results_;
    std::unique_ptr<juce::TextEditor> editor_;
    std::unique_ptr<juce::ListBox> list_;
    std::unique_ptr<ResultListModel> model_;
    SearchBoxListener* listener_ = nullptr;
    bool listeningToFocus_ = false;
    // The magnifier beside the editor; none while its record is empty.
    juce::Image icon_;
};

}  // namespace Veltra
