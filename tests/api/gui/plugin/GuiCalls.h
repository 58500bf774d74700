// The calls of the GUI test plug-in: it builds a window of its own from the GUI facades, reacts to its button
// and tells the host what its label shows.
#pragma once

#include "veltra/ApiControls.h"
#include "veltra/ApiWindow.h"

struct GuiCalls {
    // A shown window holding a grid of a label, a button, a numeric box and a table.
    Veltra::ApiWindow* (*buildWindow)();
    Veltra::ApiTextButton* (*button)();
    Veltra::ApiGridLayout* (*grid)();
    const char* (*labelText)();
    void (*destroyWindow)();
};
