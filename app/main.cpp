// The program: the toolkit's main loop runs the application class and returns the application's return value.
#include <juce_events/juce_events.h>

#include "app/JuceVeltraApp.h"

int main(int argc, char** argv) {
    juce::JUCEApplicationBase::createInstance = &Veltra::createJuceVeltraApp;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
