// A program for the signal tests: the application's start-up and message loop as the command-line render
// holds them, with an image save queued once the start-up is done. VELTRA_SIGNAL_TEST_IMAGE names the image
// to save; VELTRA_SIGNAL_TEST_FAULT=1 raises SIGSEGV in place of waiting. "ready" on standard output says the
// save is queued and the message loop is about to run. With VELTRA_SIGNAL_TEST_QUIT=1 the save is queued from
// a message callback that then asks the application to quit once it is written, as a finished render does.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "app/JuceVeltraApp.h"
#include "app/TerminationSignals.h"
#include "app/VeltraApp.h"
#include "foundation/FileName.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageSaving.h"

namespace {

constexpr uint32_t kImageSide = 1024;

class SignalTestApp : public Veltra::JuceVeltraApp {
public:
    void initialise(const juce::String& commandLine) override {
        Veltra::veltraApp.keepMessageLoopRunning = true;
        Veltra::JuceVeltraApp::initialise(commandLine);
        const char* fault = std::getenv("VELTRA_SIGNAL_TEST_FAULT");
        if (fault != nullptr && std::string(fault) == "1") std::raise(SIGSEGV);
        const char* quit = std::getenv("VELTRA_SIGNAL_TEST_QUIT");
        if (const char* image = std::getenv("VELTRA_SIGNAL_TEST_IMAGE")) {
            if (quit != nullptr && std::string(quit) == "1") {
                const std::string target(image);
                juce::MessageManager::callAsync([this, target] {
                    queueImage(target.c_str());
                    Veltra::veltraApp.quitAfterImageSaves();
                });
            } else {
                queueImage(image);
            }
        }
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    }

private:
    void queueImage(const char* target) {
        pixels_.resize(size_t(kImageSide) * kImageSide * 4);
        for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<unsigned char>((i * 7919u) >> 3);
        RefPtr<ImageSaveJob> job(new ImageSaveJob(pixels_.data(), Veltra::uint32_2{kImageSide, kImageSide},
                                                  int64_t(kImageSide) * 4, Veltra::LDR_RGBA, false, true,
                                                  FileName(std::string(target)), ImageMetadata(), nullptr));
        if (!queueImageSave(job)) std::fputs("not queued\n", stdout);
    }

    std::vector<unsigned char> pixels_;
};

juce::JUCEApplicationBase* createSignalTestApp() { return new SignalTestApp(); }

}  // namespace

int main(int argc, char** argv) {
    Veltra::blockQuitSignals();
    juce::JUCEApplicationBase::createInstance = &createSignalTestApp;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
