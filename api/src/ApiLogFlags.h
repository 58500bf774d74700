// The log flags of the exported API.
#pragma once

// Non-zero: every ApiItem member that changes the model logs what it does, and every missing attribute is
// named before the model reports it.
extern int apiNodeSystem;
// Non-zero: ApiChangeManager::update logs each batch it closes.
extern int apiChangeMgr;
