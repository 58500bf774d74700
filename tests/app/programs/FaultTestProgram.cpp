// The application with a device that fails: VELTRA_FAULT_TEST_KERNEL names a kernel of the CPU program whose
// every launch faults, as a kernel reading past its memory on a GPU does, so that the device fails again after
// its one recovery. Everything else is the application as the command line runs it.
#include <cstdlib>

#include <juce_events/juce_events.h>

#include "app/JuceVeltraApp.h"
#include "app/TerminationSignals.h"
#include "cuda_driver/CpuDriverTesting.h"

int main(int argc, char** argv) {
    Veltra::blockQuitSignals();
    if (const char* kernel = std::getenv("VELTRA_FAULT_TEST_KERNEL"))
        scriptCpuKernel(kernel, {}, [](const CpuKernelLaunch& launch, const CpuBlockRange&) {
            launch.reportFault("injected fault");
        });
    juce::JUCEApplicationBase::createInstance = &Veltra::createJuceVeltraApp;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
