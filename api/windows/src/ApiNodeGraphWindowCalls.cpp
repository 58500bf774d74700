// Veltra::ApiNodeGraph's window members: one node graph window at a time, run modally on the message thread,
// its pointer guarded by one recursive mutex that the modal loop does not hold. Every call that touches the
// window itself (closeWindow, nativeWindowHandle) does so on the message thread, which owns its components.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ApiMessageThreadCall.h"
#include "ApiNodeGraphSupport.h"
#include "ApiNodeGraphView.h"
#include "ApiWindowsAtReset.h"
#include "api/ApiProjectWindowsSeam.h"
#include "foundation/Log.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

namespace {

std::recursive_mutex& nodeGraphViewMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Guarded by the mutex: the open view and the state text of the last view closed.
std::unique_ptr<ApiNodeGraphView>& openNodeGraphView() {
    static std::unique_ptr<ApiNodeGraphView> view;
    return view;
}
std::string& nodeGraphWindowResult() {
    static std::string text;
    return text;
}

// The reset's closer, installed wherever this library is linked.
[[maybe_unused]] const bool kProjectWindowsCloserInstalled =
    (setApiProjectWindowsCloser(&closeApiWindowsAtReset), true);

std::string showNodeGraphWindow(NodeGraph* graph, bool unfold, const std::optional<std::string>& windowState) {
    ApiNodeGraphView* view = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(nodeGraphViewMutex());
        if (openNodeGraphView() != nullptr) return nodeGraphWindowResult();
        NodeGraph& shown = orNull(graph);
        if (unfold) shown.unfold();
        openNodeGraphView() = std::make_unique<ApiNodeGraphView>(juce::String::fromUTF8(shown.name().c_str()), graph);
        view = openNodeGraphView().get();
        // Without a caller's state the window opens where the last one closed by its close button was.
        const std::string& state = windowState ? *windowState : ApiNodeGraphView::stateAtLastClose();
        if (!state.empty() && !view->restoreState(state)) logError("failed to restore the window state");
    }
    view->runModalLoop();
    std::string result = view->stateText();
    std::lock_guard<std::recursive_mutex> lock(nodeGraphViewMutex());
    nodeGraphWindowResult() = result;
    openNodeGraphView().reset();
    return result;
}

}  // namespace

ApiNodeGraphView* currentApiNodeGraphView() {
    std::lock_guard<std::recursive_mutex> lock(nodeGraphViewMutex());
    return openNodeGraphView().get();
}

const char* ApiNodeGraph::showWindow(bool unfold, const char* windowState) {
    thread_local std::string buffer;
    NodeGraph* graph = modelGraph(this);
    std::optional<std::string> state;
    if (windowState != nullptr) state = windowState;
    std::string result;
    callOnMessageThread([&] {
        result = showNodeGraphWindow(graph, unfold, state);
        return true;
    });
    buffer = std::move(result);
    return buffer.c_str();
}

void ApiNodeGraph::closeWindow() {
    callOnMessageThread([] {
        std::lock_guard<std::recursive_mutex> lock(nodeGraphViewMutex());
        ApiNodeGraphView* view = openNodeGraphView().get();
        // Only while nothing modal is in front of it.
        if (view != nullptr && view->isCurrentlyModal(true)) view->exitModalState(0);
        return true;
    });
}

void* ApiNodeGraph::nativeWindowHandle() {
    // The peer is created and destroyed on the message thread as the window shows and closes; read it there.
    void* handle = nullptr;
    callOnMessageThread([&handle] {
        std::lock_guard<std::recursive_mutex> lock(nodeGraphViewMutex());
        ApiNodeGraphView* view = openNodeGraphView().get();
        juce::ComponentPeer* peer = view != nullptr ? view->getPeer() : nullptr;
        handle = peer != nullptr ? peer->getNativeHandle() : nullptr;
        return true;
    });
    return handle;
}

}  // namespace Veltra
