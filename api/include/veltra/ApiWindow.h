// Top-level windows and modal dialogs of plug-ins, the four ready-made message dialogs and the title line.
// A window or dialog shows one content component without owning it. Message thread only.
#ifndef VELTRA_API_WINDOW_H
#define VELTRA_API_WINDOW_H

#include "veltra/ApiGuiComponent.h"
#include "veltra/ApiTypes.h"

namespace Veltra {

class VELTRA_API ApiWindow : public ApiGuiComponent {
public:
    // Called after the close button has hidden the window; it may destroy the window.
    typedef void (*CloseCallback)(ApiWindow& window, void* userData);

    ApiWindow();
    // The title in UTF-8 (null: empty). The window starts hidden.
    static ApiWindow* create(const char* title, CloseCallback callback, void* userData);
    void destroy();

    // The window fits the component, now and whenever it resizes, and cannot be made smaller than it is now.
    void addContentComponent(ApiGuiComponent& component);
    // Visible, centred and in front; returns at once.
    void show();
    // Hidden, without calling the callback.
    void hide();
};

class VELTRA_API ApiModalDialog : public ApiGuiComponent {
public:
    ApiModalDialog();
    // The title one byte a character (null: empty). The dialog starts hidden.
    static ApiModalDialog* create(const char* title);
    void destroy();

    void addContentComponent(ApiGuiComponent& component);
    // Runs the dialog modally: the result of close, or 0 when the close button or Escape hid it. 0 at once
    // when the dialog is visible already.
    int show();
    // Ends the modal run with the result while the dialog is the top-most modal one; it stays visible.
    void close(int result);

    // The texts in UTF-8; null is empty, null button texts are "Ok"/"Cancel" and "Yes"/"No"/"Cancel".
    static void showInfoMessageDialog(const char* title, const char* text);
    static void showErrorMessageDialog(const char* title, const char* text);
    static bool showOkCancelDialog(const char* title, const char* text, const char* okText, const char* cancelText);
    // 0 yes, 1 no, 2 cancel.
    static int showYesNoCancelDialog(const char* title, const char* text, const char* yesText, const char* noText,
                                     const char* cancelText);
};

// A section title between two rules, as wide as its text plus 20.
class VELTRA_API ApiTitleComponent : public ApiGuiComponent {
public:
    ApiTitleComponent();
    // The text one byte a character (null: empty).
    static ApiTitleComponent* create(const char* text);
    void destroy();
};

}  // namespace Veltra

#endif  // VELTRA_API_WINDOW_H
