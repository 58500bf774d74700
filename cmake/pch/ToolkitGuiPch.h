// The toolkit's window modules, the largest headers of the build, which nearly every file of the window
// libraries and their tests includes: precompiled for the targets that link the window toolkit
// (cmake/VeltraTargets.cmake).
#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>
