// A headless library's source that includes a GUI module: the include check must refuse it.
#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>
