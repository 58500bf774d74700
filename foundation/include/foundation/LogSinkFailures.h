// What happens to a log sink that throws: it is taken out of the sink table, and the handler (the exported API
// installs the report of plug-in failures) is called with it and what it threw, after the line went to the
// other sinks.
#pragma once

#include "foundation/Log.h"

using LogSinkFailureHandler = void (*)(LogSinkFn sink, const char* what);
void setLogSinkFailureHandler(LogSinkFailureHandler handler);
