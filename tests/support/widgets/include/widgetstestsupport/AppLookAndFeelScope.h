// The application's look-and-feel, installed as the toolkit's default for as long as it lives, as the program
// installs it before it builds any window. A window test fixture holds one as a member in place of installing the
// look-and-feel in SetUp and clearing it in TearDown: it is the default from the fixture's construction, and no
// longer the default once it goes. Message thread only.
#pragma once

#include "widgets/AppLookAndFeel.h"

namespace testsupport {

class AppLookAndFeelScope : public Veltra::AppLookAndFeel {
public:
    AppLookAndFeelScope();
    ~AppLookAndFeelScope() override;

    AppLookAndFeelScope(const AppLookAndFeelScope&) = delete;
    AppLookAndFeelScope& operator=(const AppLookAndFeelScope&) = delete;

    // Makes it the default again, after a test installed another look-and-feel.
    void install();
};

// Paints the component (and its children) once in the application's look-and-feel and returns, comma-separated,
// the texts its labels, buttons, tabs, table headers, cells and progress bars had to cut: empty when all fit.
juce::String textsCutWhenPainted(juce::Component& component);

}  // namespace testsupport
