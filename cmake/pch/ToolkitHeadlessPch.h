// The toolkit's headless modules (core and events), which the public headers of most libraries pull into their
// files: precompiled for the targets that link the toolkit (cmake/VeltraTargets.cmake).
#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
