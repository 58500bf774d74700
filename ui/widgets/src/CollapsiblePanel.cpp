// The collapsible panel: its content and full height, the title bar's toggle and highlight, and its painting.
#include "widgets/CollapsiblePanel.h"

#include <algorithm>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Shows one content component under a title bar that opens and shuts it. The open state, the full
// height and the insets decide the layout: changes go through setSize, which makes JUCE call
// resized, and that places the content. While open, resized also records the current height as the
// full height, so shutting and reopening brings it back. An owned content is deleted with the
// panel or on replacement; otherwise it is merely detached.
CollapsiblePanel::CollapsiblePanel(const juce::String& title, juce::Component* content, bool ownsContent)
    : title_(title), ownsContent_(ownsContent) {
    if (content != nullptr) setContent(content, ownsContent);
}

CollapsiblePanel::~CollapsiblePanel() { releaseContent(); }

std::unique_ptr<CollapsiblePanel> CollapsiblePanel::create(const juce::String& title, juce::Component* content,
                                                           bool ownsContent) {
    return std::make_unique<CollapsiblePanel>(title, content, ownsContent);
}

void CollapsiblePanel::releaseContent() {
    if (content_ == nullptr) return;
    removeChildComponent(content_);
    if (ownsContent_) delete content_;
    content_ = nullptr;
}

void CollapsiblePanel::setContent(juce::Component* content, bool ownsContent) {
    // Setting the same content again changes just the ownership; going through releaseContent
    // could delete the very object being set.
    if (content == content_) {
        ownsContent_ = ownsContent;
    } else {
        // Must come before ownsContent_ changes, because the flag still describes the old content
        // here.
        releaseContent();
        content_ = content;
        ownsContent_ = ownsContent;
        if (content_ != nullptr) {
            // A full height equal to the bare title bar counts as not yet chosen and is taken from
            // the content's own height. A height set earlier is kept.
            if (fullHeight_ == kTitleBarHeight)
                fullHeight_ = insets_.top + content_->getHeight() + insets_.bottom + kTitleBarHeight;
            addChildComponent(content_);
            content_->setTopLeftPosition(insets_.left, kTitleBarHeight + insets_.top);
            content_->setVisible(open_);
        }
    }
    updateSize();
    // A panel whose size did not change gets no resized call, yet its new content needs its bounds.
    if (open_ && content_ != nullptr && getWidth() > 0) layoutContent();
}

void CollapsiblePanel::setOpen(bool open) {
    open_ = open;
    if (content_ != nullptr) content_->setVisible(open_);
    updateSize();
}

void CollapsiblePanel::updateSize() {
    setSize(getWidth(), open_ && content_ != nullptr ? fullHeight_ : kTitleBarHeight);
}

void CollapsiblePanel::setTitle(const juce::String& title) {
    title_ = title;
    repaintTitleBar();
}

void CollapsiblePanel::setFullHeight(int height) {
    // Never less than the title bar plus the insets. On a shut panel the height is just stored for
    // the next opening.
    fullHeight_ = std::max(height, insets_.top + insets_.bottom + kTitleBarHeight);
    if (open_) setSize(getWidth(), content_ != nullptr ? fullHeight_ : kTitleBarHeight);
}

void CollapsiblePanel::addContentInsets(int top, int left, int bottom, int right) {
    insets_.top += top;
    insets_.left += left;
    insets_.bottom += bottom;
    insets_.right += right;
    // Insets add up over calls, and the full height grows with them, so the content keeps its
    // height.
    fullHeight_ += top + bottom;
    if (content_ != nullptr) content_->setTopLeftPosition(insets_.left, kTitleBarHeight + insets_.top);
    updateSize();
    if (open_ && content_ != nullptr && getWidth() > 0) layoutContent();
}

void CollapsiblePanel::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    repaintTitleBar();
}

void CollapsiblePanel::layoutContent() {
    // Needs a content; the callers check that. The limits keep the bounds valid when the panel is
    // smaller than its insets.
    content_->setBounds(insets_.left, kTitleBarHeight + insets_.top,
                        std::max(0, getWidth() - insets_.left - insets_.right),
                        std::max(1, getHeight() - insets_.top - insets_.bottom - kTitleBarHeight));
}

void CollapsiblePanel::resized() {
    if (open_ && content_ != nullptr) {
        fullHeight_ = std::max(kTitleBarHeight, getHeight());
        layoutContent();
    } else if (getHeight() != kTitleBarHeight) {
        // A shut or empty panel cannot be stretched. This calls resized once more, which stops
        // there because the height now matches.
        setSize(getWidth(), kTitleBarHeight);
    }
}

void CollapsiblePanel::mouseDown(const juce::MouseEvent& e) {
    // Clicks below the title bar do not toggle the panel.
    if (!e.mods.isLeftButtonDown() || e.y > kTitleBarHeight - 1) return;
    open_ = !open_;
    if (content_ != nullptr) content_->setVisible(open_);
    updateSize();
}

// Called for every movement, but setHighlighted returns early when nothing changed, so the title
// bar is not repainted each time.
void CollapsiblePanel::mouseMove(const juce::MouseEvent& e) { setHighlighted(e.y < kTitleBarHeight); }

void CollapsiblePanel::mouseExit(const juce::MouseEvent&) { setHighlighted(false); }

void CollapsiblePanel::paint(juce::Graphics& g) {
    const AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    const juce::Colour text = lookAndFeel.getTextColour();
    if (highlighted_) {
        g.setColour(text.withAlpha(0.1f));
        g.fillRect(2, 2, getWidth() - 4, 20);
    }
    juce::Path triangle;
    if (open_)
        triangle.addTriangle(8.0f, 8.0f, 16.0f, 8.0f, 12.0f, 16.0f);
    else
        triangle.addTriangle(8.0f, 8.0f, 16.0f, 12.0f, 8.0f, 16.0f);
    g.setColour(text);
    g.fillPath(triangle);
    g.setFont(lookAndFeel.getScaledFont(1.08f));
    g.drawText(title_, 20, 0, getWidth() - 20, kTitleBarHeight, juce::Justification::centredLeft, true);
}

}  // namespace Veltra
