// Registers the log flags of the exported API.
#include "ApiLogFlags.h"

#include "foundation/Log.h"

// Each flag hands its own address to registerLogFlag and starts with the value that returns,
// during the program's static initialization.
int apiNodeSystem = registerLogFlag(&apiNodeSystem, 0, "\"apiNodeSys\"", "apiNodeSystem",
                                    "Logs all write operations in the API node system.", false, false);

int apiChangeMgr = registerLogFlag(&apiChangeMgr, 0, "\"apiChngMgr\"", "apiChangeMgr",
                                   "Logs ApiChangeManager::update().", false, false);
