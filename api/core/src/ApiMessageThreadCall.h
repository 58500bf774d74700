// How the exported calls that touch the project or the windows reach the message thread from any thread: the
// toolkit's synchronous call, which waits until the call has run there. Only for the libraries above the toolkit's
// event module (the project manager facade and the API windows).
#pragma once

#include <juce_events/juce_events.h>

namespace Veltra {

// Runs the call on the message thread and waits for it; on the calling thread when that is the message thread or
// when there is no message manager. The call returns bool; so does this.
template <typename Call>
bool callOnMessageThread(Call call) {
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread()) return call();
    void* result = messages->callFunctionOnMessageThread(
        [](void* argument) -> void* { return (*static_cast<Call*>(argument))() ? argument : nullptr; }, &call);
    return result != nullptr;
}

}  // namespace Veltra
