// The search box: querying the indexes as the user types, the result list with its keys and clicks, and
// leaving the search by Escape or by the focus moving away.
#include "widgets/SearchBox.h"

#include "files/ResourceData.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// The search box's magnifier in the resource data file.
constexpr int32_t kSearchIconRecord = 37;

juce::Image searchIcon() {
    const unsigned char* data = nullptr;
    int32_t size = 0;
    if (!binaryResource(kSearchIconRecord, data, size) || data == nullptr || size <= 0) return {};
    return juce::ImageCache::getFromMemory(data, size);
}

}  // namespace

// ---- the rows

void ResultListModel::setRows(const SearchResultSet& results) {
    rows_.clear();
    rows_.assign(results.begin(), results.end());
}

void ResultListModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    if (row < 0 || row >= getNumRows()) return;
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    juce::Colour text = lookAndFeel.getTextColour();
    if (selected)
        lookAndFeel.drawListRowBackground(g, width, height, true, nullptr);
    else
        text = text.darker(0.4f);
    g.setColour(text);
    g.setFont(lookAndFeel.getFont());
    g.drawText(juce::String::fromUTF8(rows_[static_cast<size_t>(row)]->displayText().c_str()), 5, 0, width, height,
               juce::Justification::centredLeft, true);
}

void ResultListModel::listBoxItemClicked(int row, const juce::MouseEvent&) { activate(row); }

void ResultListModel::activate(int row) {
    if (row < 0 || row >= getNumRows() || box_.listener() == nullptr) return;
    // A copy: the listener may delete the box, and this model with it.
    RefPtr<SearchIndexEntry> entry = rows_[static_cast<size_t>(row)];
    box_.listener()->searchResultChosen(entry);
}

// ---- the box

std::unique_ptr<SearchBox> SearchBox::create(SearchIndex* index) {
    return std::make_unique<SearchBox>(std::vector<SearchIndex*>{index});
}

std::unique_ptr<SearchBox> SearchBox::createWithIndexes(std::vector<SearchIndex*> indexes) {
    return std::make_unique<SearchBox>(std::move(indexes));
}

SearchBox::SearchBox(std::vector<SearchIndex*> indexes) : indexes_(std::move(indexes)) {
    editor_ = std::make_unique<juce::TextEditor>(juce::String());
    editor_->setMultiLine(false);
    editor_->setInterceptsMouseClicks(true, false);
    editor_->setWantsKeyboardFocus(true);
    editor_->setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    editor_->addListener(this);
    editor_->addKeyListener(this);
    addAndMakeVisible(*editor_);

    model_ = std::make_unique<ResultListModel>(*this);
    list_ = std::make_unique<juce::ListBox>("search results", model_.get());
    list_->addKeyListener(this);
    addChildComponent(*list_);
    icon_ = searchIcon();
    resized();
}

SearchBox::~SearchBox() {
    listenToFocus(false);
    editor_->removeListener(this);
    editor_->clear();
    results_.clear();
    list_->setVisible(false);
    list_->setModel(nullptr);
    editor_.reset();
    list_.reset();
    model_.reset();
}

void SearchBox::listenToFocus(bool listen) {
    if (listen == listeningToFocus_) return;
    if (listen)
        juce::Desktop::getInstance().addFocusChangeListener(this);
    else
        juce::Desktop::getInstance().removeFocusChangeListener(this);
    listeningToFocus_ = listen;
}

void SearchBox::visibilityChanged() {
    if (isVisible()) {
        listenToFocus(true);
        // The editor takes the focus as soon as it can (it cannot before the box shows).
        if (isShowing()) editor_->grabKeyboardFocus();
        return;
    }
    clearResults();
    listenToFocus(false);
}

void SearchBox::clearResults() {
    editor_->clear();
    results_.clear();
    model_->setRows(results_);
    list_->updateContent();
    list_->setVisible(false);
    list_->deselectAllRows();
    resized();
}

void SearchBox::cancel() {
    clearResults();
    if (listener_ != nullptr) listener_->searchCancelled();
}

void SearchBox::resized() {
    const int w = getWidth(), h = getHeight();
    editor_->setBounds(34, 10, w - 44, 24);
    if (list_->isVisible()) {
        const int e = editor_->getHeight();
        list_->setBounds(10, e + 20, w - 20, h - e - 30);
    }
}

void SearchBox::paint(juce::Graphics& g) {
    AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    g.setColour(lookAndFeel.getDialogBackgroundColour());
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 5.0f);
    g.setColour(lookAndFeel.getBrightTextColour().withAlpha(0.2f));
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, 5.0f, 1.0f);
    g.setColour(editor_->findColour(juce::TextEditor::backgroundColourId));
    g.fillRect(10, 10, 24, 24);
    if (icon_.isValid()) g.drawImageAt(icon_, 10, 10);
}

void SearchBox::textEditorTextChanged(juce::TextEditor&) {
    results_.clear();
    const std::string query = editor_->getText().toStdString();
    for (SearchIndex* index : indexes_)
        if (index != nullptr) index->search(query, results_);
    model_->setRows(results_);
    list_->updateContent();
    const bool hasRows = !results_.empty();
    if (list_->isVisible() != hasRows) {
        list_->setVisible(hasRows);
        resized();
        list_->selectRow(0);
    } else if (results_.size() == 1) {
        list_->selectRow(0);
    }
    list_->repaint();
}

void SearchBox::moveSelection(int step) {
    const int rows = model_->getNumRows();
    if (rows == 0) return;
    const int selected = list_->getSelectedRow();
    if (selected < 0) {
        list_->selectRow(0);
        return;
    }
    const int next = selected + step;
    if (next >= 0 && next < rows) list_->selectRow(next);
}

bool SearchBox::keyPressed(const juce::KeyPress& key, juce::Component* origin) {
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey) {
        moveSelection(code == juce::KeyPress::downKey ? 1 : -1);
        return true;
    }
    if (origin != editor_.get()) return false;
    if (code == juce::KeyPress::escapeKey) {
        cancel();  // the listener may delete the box: nothing of it is touched after
        return true;
    }
    if (code == juce::KeyPress::returnKey) {
        const int selected = list_->getSelectedRow();
        if (selected >= 0)
            model_->activate(selected);
        else
            cancel();
        return true;
    }
    return false;
}

void SearchBox::globalFocusChanged(juce::Component* focused) {
    // The window holding the box taking the focus (as it does when it shows) is no leaving either.
    if (focused == nullptr || focused == editor_.get() || focused->isParentOf(this)) return;
    // A click on a row moves the focus into the list; the click chooses the row, and typing goes on in the
    // editor.
    if (list_->isParentOf(focused) || focused == list_.get()) {
        if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()) {
            editor_->grabKeyboardFocus();
            return;
        }
    }
    if (listener_ != nullptr) listener_->searchCancelled();
}

}  // namespace Veltra
