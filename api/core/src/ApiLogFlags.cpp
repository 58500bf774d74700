// Registers the log flags of the exported API.
#include "ApiLogFlags.h"

#include "foundation/Log.h"

int apiNodeSystem = registerLogFlag(&apiNodeSystem, 0, "\"apiNodeSys\"", "apiNodeSystem",
                                    "Logs all write operations in the API node system.", false, false);

int apiChangeMgr = registerLogFlag(&apiChangeMgr, 0, "\"apiChngMgr\"", "apiChangeMgr",
                                   "Logs ApiChangeManager::update().", false, false);

int apiForceConnectChecks = registerLogFlag(&apiForceConnectChecks, 0, "\"apiChecks\"", "apiForceConnectChecks",
                                            "Enforces validation of node-pin connections.", false, false);

int apiProject = registerLogFlag(&apiProject, 0, "\"apiProject\"", "apiProject",
                                 "Logs all important calls into ApiProjectManager.", false, false);

int apiRender = registerLogFlag(&apiRender, 0, "\"apiRender\"", "apiRender",
                                "Logs all important calls into ApiRenderEngine.", false, false);
