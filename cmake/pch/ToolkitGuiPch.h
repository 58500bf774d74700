// The toolkit's window modules (with the core, events and data structure modules they build on), the largest
// headers of the build, which nearly every file of the window libraries and their tests includes: precompiled
// for the targets that link the window toolkit (cmake/VeltraPrecompiledHeaders.cmake).
#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>
