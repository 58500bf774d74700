// The service factory of a run with a window: the program's services (programServiceFactory), plus those of
// the user interface. The program installs it when the command line asks for a window (see
// parametersWantWindow).
#pragma once

#include "app/AppServiceFactory.h"

namespace Veltra {

class DesktopServiceFactory : public AppServiceFactory {
public:
    // The program factory's step.
    void afterResourcesLoaded() override;
    // Makes the look-and-feel and installs it as the toolkit's default.
    AppLookAndFeel* createLookAndFeel() override;
    // Ends the toolkit's animations still running, uninstalls the look-and-feel when it is still the default,
    // then deletes it.
    void destroy(AppLookAndFeel* service) override;
    // The platform's 3D-mouse input (connected only while a view asks for it).
    SpaceNavigator* createSpaceNavigator() override;
    void destroy(SpaceNavigator* service) override;
    using AppServiceFactory::destroy;
};

}  // namespace Veltra
