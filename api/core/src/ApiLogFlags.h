// The log flags of the exported API.
#pragma once

// Non-zero: every ApiItem member that changes the model logs what it does, and every missing attribute is
// named before the model reports it.
extern int apiNodeSystem;
// Non-zero: ApiChangeManager::update logs each batch it closes.
extern int apiChangeMgr;
// Non-zero: every ApiNode connection is checked as if its caller had asked for checks.
extern int apiForceConnectChecks;
// Non-zero: the project manager's and the render engine's important calls are logged.
extern int apiProject;
extern int apiRender;
