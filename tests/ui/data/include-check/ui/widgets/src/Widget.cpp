// A source of ui/: the GUI modules are allowed here.
#include <juce_gui_basics/juce_gui_basics.h>
