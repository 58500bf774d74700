// Doubles of the render dialogs' tests: a message presenter that records the alerts, a file chooser that
// answers from a queue and records the requests, and a helper that runs every posted message.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "app/FileChoosers.h"
#include "foundation/MessageBox.h"
#include "testsupport/MessageLoop.h"
#include "widgets/AppLookAndFeel.h"

namespace workspace_test {

struct Alert {
    std::string title, text;
    int kind;
};

// Installed with message mode 0 for its lifetime.
class RecordingPresenter : public MessageBoxPresenter {
public:
    RecordingPresenter() : previous_(setMessageBoxPresenter(this)), previousMode_(messageMode()) { setMessageMode(0); }
    ~RecordingPresenter() override {
        setMessageBoxPresenter(previous_);
        setMessageMode(previousMode_);
    }
    void show(const std::string& title, const std::string& text, juce::Component*, int kind) override {
        alerts.push_back({title, text, kind});
    }
    std::vector<Alert> alerts;

private:
    MessageBoxPresenter* previous_;
    int previousMode_;
};

// Answers requests in order (the empty name once the queue is empty, which cancels).
class QueuedChooser : public Veltra::VeltraFileChooser {
public:
    QueuedChooser() : previous_(Veltra::setVeltraFileChooser(this)) {}
    ~QueuedChooser() override { Veltra::setVeltraFileChooser(previous_); }
    ::FileName show(const Veltra::VeltraFileChooserRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) return {};
        ::FileName answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<::FileName> answers;
    std::vector<Veltra::VeltraFileChooserRequest> requests;

private:
    Veltra::VeltraFileChooser* previous_;
};

// Holds a component at its own size on the dialog background, as a dialog window shows it.
class Backdrop : public juce::Component {
public:
    explicit Backdrop(juce::Component& content) {
        const juce::Rectangle<int> area = content.getLocalBounds();
        setSize(area.getWidth(), area.getHeight());
        addAndMakeVisible(content);
        content.setBounds(area);
    }
    void paint(juce::Graphics& g) override { g.fillAll(Veltra::getAppLookAndFeel().getDialogBackgroundColour()); }
};

inline void drainMessages() {
    bool done = false;
    juce::MessageManager::callAsync([&done] { done = true; });
    testsupport::runMessageLoopUntil([&done] { return done; });
}

}  // namespace workspace_test
