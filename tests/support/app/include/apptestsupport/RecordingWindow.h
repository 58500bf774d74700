// A main window double: it hands out the workspace and status bar a test gives it and records the window
// actions the commands call (close, script runs, layout folder scans).
#pragma once

#include <cstdint>
#include <vector>

#include "app/VeltraWindow.h"

namespace apptestsupport {

class RecordingWindow : public Veltra::VeltraWindow {
public:
    Veltra::ProjectWorkspace* givenWorkspace = nullptr;
    Veltra::StatusBarComponent* givenBar = nullptr;
    int closeRequests = 0;
    std::vector<uint64_t> scriptRuns;  // the index of every run, the repeats included
    int layoutScans = 0;

    Veltra::ProjectWorkspace* projectWorkspace() override { return givenWorkspace; }
    Veltra::StatusBarComponent* statusBar() override { return givenBar; }
    void closeButtonPressed() override { ++closeRequests; }
    void runScript(uint64_t index) override {
        scriptRuns.push_back(index);
        lastScript_ = index;
        ran_ = true;
    }
    void runLastScript() override {
        if (ran_) scriptRuns.push_back(lastScript_);
    }
    void scanLayoutFolder() override { ++layoutScans; }

private:
    uint64_t lastScript_ = 0;
    bool ran_ = false;
};

}  // namespace apptestsupport
