// The exported API's database window "Veltra DB" for one root graph: the content view, the plug-in's callback
// and its user data. Its close button (and Escape) tells the callback, keeps the window's place for the next
// window and hides it; the window survives hidden, with its callback. One at a time; message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ApiDbInternalView.h"
#include "veltra/ApiRootNodeGraph.h"

namespace Veltra {

class RootNodeGraph;

class ApiDbView : public juce::DialogWindow {
public:
    using Callback = ApiRootNodeGraph::DbWindowCallback;

    // On the desktop, in front: where the last one was closed, else centred at 400 x 800.
    ApiDbView(Callback callback, void* userData);
    ~ApiDbView() override;

    // Calls the callback (when set) with the user data and true, keeps the window's place, hides the window.
    void closeButtonPressed() override;
    bool escapeKeyPressed() override;

    ApiDbInternalView& content() { return content_; }

    // The steps of ApiRootNodeGraph::showDbWindow and closeDbWindow, on the message thread.
    static void show(RootNodeGraph* graph, Callback callback, void* userData);
    static void close(bool deleteWindow);
    // The current window; null when there is none.
    static ApiDbView* current();
    // The window-state text taken when the last close button was pressed; empty before.
    static const juce::String& savedPosition();

private:
    ApiDbInternalView content_;
    Callback callback_;
    void* userData_;
};

}  // namespace Veltra
