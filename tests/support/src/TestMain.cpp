// Entry point of every test program: the main thread becomes the toolkit's message thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv) {
    juce::ScopedJuceInitialiser_GUI juceInit;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
