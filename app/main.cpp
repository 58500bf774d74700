// The program: the toolkit's main loop runs the application class and returns the application's return value.
#include <juce_events/juce_events.h>

#include <string>
#include <vector>

#include "app/AppServiceFactory.h"
#include "app/JuceVeltraApp.h"

int main(int argc, char** argv) {
    // A run with a window uses the user interface's services; every other run stays off the display.
    const std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (Veltra::AppServiceFactory* desktop = Veltra::desktopServiceFactory();
        desktop != nullptr && Veltra::parametersWantWindow(parameters))
        Veltra::setAppServiceFactory(desktop);
    else
        Veltra::setAppServiceFactory(&Veltra::programServiceFactory());
    juce::JUCEApplicationBase::createInstance = &Veltra::createJuceVeltraApp;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
