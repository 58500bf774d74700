// Registers the log flags of the exported API.
#include "ApiLogFlags.h"

#include "foundation/Log.h"

int apiNodeSystem = registerLogFlag(&apiNodeSystem, 0, "\"apiNodeSys\"", "apiNodeSystem",
                                    "Logs all write operations in the API node system.", false, false);
