// A panel with a 24-pixel title bar that a left click opens and closes, showing or hiding one content component
// below it. The panel may own its content. Open, it is as high as its full height; closed, as high as the bar.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class CollapsiblePanel : public juce::Component {
public:
    static constexpr int kTitleBarHeight = 24;

    // The space around the content; the content's top-left corner is (left, 24 + top).
    struct Insets {
        int top = 0;
        int left = 12;
        int bottom = 24;
        int right = 0;
    };

    CollapsiblePanel(const juce::String& title, juce::Component* content, bool ownsContent);
    ~CollapsiblePanel() override;
    static std::unique_ptr<CollapsiblePanel> create(const juce::String& title, juce::Component* content,
                                                    bool ownsContent);

    // Replaces the content (deleting the old one when owned); a first content sets the full height from its own.
    void setContent(juce::Component* content, bool ownsContent);
    juce::Component* getContent() const { return content_; }
    // Runs also when the flag does not change.
    void setOpen(bool open);
    bool isOpen() const { return open_; }
    void updateSize();
    void setTitle(const juce::String& title);
    const juce::String& getTitle() const { return title_; }
    // At least the insets and the title bar.
    void setFullHeight(int height);
    int getFullHeight() const { return fullHeight_; }
    Insets& contentInsets() { return insets_; }
    void addContentInsets(int top, int left, int bottom, int right);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

private:
    void releaseContent();
    // The content's bounds inside the open panel.
    void layoutContent();
    void repaintTitleBar() { repaint(0, 0, getWidth(), kTitleBarHeight); }

    juce::Component* content_ = nullptr;
    juce::String title_;
    int fullHeight_ = kTitleBarHeight;
    bool ownsContent_ = false;
    bool open_ = true;
    bool highlighted_ = false;
    Insets insets_;
};

}  // namespace Veltra
