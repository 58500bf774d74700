// The pixel-density calculator: relates the screen's resolution in pixels, its physical diagonal and width (in
// centimetres or inches) and its DPI, recomputing the others when one of the three lengths or the DPI is edited,
// and draws a ruler at the DPI to hold a real one against. The application preferences page shows it in a modal
// dialog and reads getDpi once the dialog has closed. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/NumericBox.h"
#include "widgets/NumericBoxListener.h"

namespace juce {

class ResolutionCalculatorComponent : public Component,
                                      public TextEditor::Listener,
                                      public ComboBox::Listener,
                                      public Veltra::NumericBoxListener,
                                      public Button::Listener {
public:
    explicit ResolutionCalculatorComponent(double initialDpi);
    ~ResolutionCalculatorComponent() override;

    double getDpi() const;
    // Writes the resolution into its field in the normal form and recomputes the diagonal and the width.
    void updateFromResolution();

    int resolutionWidth() const { return width_; }
    int resolutionHeight() const { return height_; }

    // ---- Component
    void paint(Graphics& g) override;

    // ---- TextEditor::Listener
    void textEditorReturnKeyPressed(TextEditor& editor) override;
    void textEditorEscapeKeyPressed(TextEditor& editor) override;
    void textEditorFocusLost(TextEditor& editor) override;
    // ---- ComboBox::Listener
    void comboBoxChanged(ComboBox* box) override;
    // ---- Veltra::NumericBoxListener
    void valueChanged(Veltra::NumericBox& box) override;
    // ---- Button::Listener
    void buttonClicked(Button* button) override;

private:
    // 2.54 while centimetres are chosen, else 1.
    double unitFactor() const;
    void parseResolution();
    void setPixelDiagonal();

    std::unique_ptr<ComboBox> unitBox_;
    std::unique_ptr<Label> resolutionLabel_;
    std::unique_ptr<Label> diagonalLabel_;
    std::unique_ptr<Label> widthLabel_;
    std::unique_ptr<Label> dpiLabel_;
    std::unique_ptr<TextEditor> resolutionField_;
    std::unique_ptr<Veltra::NumericBox> dpiField_;
    std::unique_ptr<Veltra::NumericBox> diagonalField_;
    std::unique_ptr<Veltra::NumericBox> widthField_;
    std::unique_ptr<TextButton> closeButton_;
    int32 width_ = 1920;
    int32 height_ = 1080;
    double pixelDiagonal_ = 0.0;
};

}  // namespace juce
