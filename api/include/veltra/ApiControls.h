// The value controls of plug-in user interfaces: check box, text button, colour swatch, combo box, numeric
// box, text editor, label and progress bar. The reporting controls call one plug-in callback with the control
// and the user data: the check box, text button and numeric box at once, the combo box and the text editor
// from the message queue. Texts marked 8-bit take each byte as one character; every text read back is UTF-8.
// Message thread only.
#ifndef VELTRA_API_CONTROLS_H
#define VELTRA_API_CONTROLS_H

#include <cstdint>

#include "veltra/ApiGuiComponent.h"

namespace Veltra {

class VELTRA_API ApiCheckBox : public ApiGuiComponent {
public:
    typedef void (*Callback)(ApiCheckBox& checkBox, void* userData);

    ApiCheckBox();
    // The text 8-bit; the box starts unchecked.
    static ApiCheckBox* create(const char* text, Callback callback, void* userData);
    void destroy();
    // With sendEvent the callback runs inside the call when the state changes.
    void setChecked(bool checked, bool sendEvent);
    bool isChecked() const;
};

class VELTRA_API ApiTextButton : public ApiGuiComponent {
public:
    typedef void (*Callback)(ApiTextButton& button, void* userData);

    ApiTextButton();
    // The text 8-bit.
    static ApiTextButton* create(const char* text, Callback callback, void* userData);
    void destroy();
    void setText(const char* text);
    const char* text() const;
};

class VELTRA_API ApiColorSwatch : public ApiGuiComponent {
public:
    typedef void (*Callback)(ApiColorSwatch& swatch, void* userData);

    ApiColorSwatch();
    // noGamma: the colour is shown and picked as it is; otherwise it is linear, shown through gamma 1/2.2.
    static ApiColorSwatch* create(bool noGamma, Callback callback, void* userData);
    void destroy();
    // No callback.
    void setColor(const ApiColor<float>& color);
    ApiColor<float> color() const;
};

struct ApiComboBoxItem {
    // 0 or a null or empty text: the entry is skipped.
    int32_t id;
    const char* text;  // UTF-8
};

class VELTRA_API ApiComboBox : public ApiGuiComponent {
public:
    typedef void (*Callback)(ApiComboBox& comboBox, void* userData);

    ApiComboBox();
    static ApiComboBox* create(const ApiComboBoxItem* items, uint64_t count, Callback callback, void* userData);
    void destroy();
    // With sendEvent a change reaches the callback later, from the message queue.
    void setSelectedId(int32_t id, bool sendEvent);
    // 0 when no item is shown.
    int32_t selectedId() const;
    const char* text() const;
};

class VELTRA_API ApiNumericBox : public ApiGuiComponent {
public:
    typedef void (*Callback)(ApiNumericBox& box, void* userData);

    ApiNumericBox();
    // A step of 0 or less keeps 0.001.
    static ApiNumericBox* create(double step, Callback callback, void* userData);
    void destroy();
    double value() const;
    // With sendEvent the callback runs inside the call, also when the value stays.
    void setValue(double value, bool sendEvent);
    void setLimits(double minimum, double maximum, double softMinimum, double softMaximum);
};

class VELTRA_API ApiTextEditor : public ApiGuiComponent {
public:
    typedef void (*Callback)(ApiTextEditor& editor, void* userData);

    ApiTextEditor();
    // Two lines or more: multi-line with word wrap.
    static ApiTextEditor* create(uint32_t lines, Callback callback, void* userData);
    void destroy();
    // A copy of the text, valid until the next text call on this editor.
    const char* text() const;
    bool isEmpty() const;
    // The text UTF-8; with sendEvent a change reaches the callback later, from the message queue.
    void setText(const char* text, bool sendEvent);
    // Reports nothing.
    void clear();
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
};

class VELTRA_API ApiLabel : public ApiGuiComponent {
public:
    ApiLabel();
    // The text 8-bit.
    static ApiLabel* create(const char* text);
    void destroy();
    const char* text() const;
    void setText(const char* text, bool sendEvent);
};

class VELTRA_API ApiProgressBar : public ApiGuiComponent {
public:
    ApiProgressBar();
    static ApiProgressBar* create();
    void destroy();
    // Shown at the bar's next refresh.
    void setProgress(double progress);
    double progress() const;
    // The text UTF-8, shown in place of the percentage.
    void setText(const char* text);
};

}  // namespace Veltra

#endif  // VELTRA_API_CONTROLS_H
