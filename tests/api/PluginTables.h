// The call tables of the test plug-in beyond ItemCalls: the setters and the change observation.
#pragma once

#include <cstdlib>

#include "ObservationCalls.h"
#include "PluginLibrary.h"
#include "PluginTable.h"
#include "SetterCalls.h"

namespace Veltra::apitest {

inline const SetterCalls& setters() { return pluginTable<SetterCalls>("veltraTestSetterCalls"); }
inline const ObservationCalls& observation() { return pluginTable<ObservationCalls>("veltraTestObservationCalls"); }

}  // namespace Veltra::apitest
