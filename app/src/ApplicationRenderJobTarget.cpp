// The render job graphs' render target in the application: the application's render target and render
// device manager as they are at each call (none before the start-up and after the shut-down), with one render
// consumer per following render job that passes it the new images and render failures. Installed in the
// node types' slot while the program's objects are initialised.
#include <map>
#include <memory>

#include "app/VeltraApp.h"
#include "nodes/Node.h"
#include "nodetypes/services/RenderJobTarget.h"
#include "render/RenderTypes.h"
#include "render/device/RenderDeviceManager.h"
#include "render/events/RenderConsumer.h"
#include "render/target/RenderTarget.h"

namespace Veltra {
namespace {

class ListenerConsumer : public RenderConsumer {
public:
    ListenerConsumer(RenderJobListener& listener, RenderTarget& target) : listener_(listener), target_(target) {}
    void onNewImage() override { listener_.onNewImage(); }
    void onRenderFailure() override { listener_.onRenderFailure(); }
    RenderTarget& target() const { return target_; }

private:
    RenderJobListener& listener_;
    RenderTarget& target_;
};

class ApplicationRenderJobTarget : public RenderJobTarget {
public:
    void setRenderNode(Node* renderTargetNode) override {
        if (RenderTarget* target = veltraApp.renderTarget)
            target->setRenderNodes(static_cast<NodeItem*>(renderTargetNode), nullptr, nullptr, nullptr);
    }
    uint64_t currentChangeLevel() const override {
        return veltraApp.renderTarget != nullptr ? veltraApp.renderTarget->currentChangeLevel() : 0;
    }
    uint64_t renderImageChangeLevel() const override {
        return veltraApp.renderTarget != nullptr ? veltraApp.renderTarget->renderImageChangeLevel() : 0;
    }
    bool isRendering() const override { return veltraApp.renderTarget != nullptr && veltraApp.renderTarget->isRendering(); }
    bool renderFinished() const override {
        return veltraApp.renderTarget != nullptr &&
               veltraApp.renderTarget->getRenderResultStatistics().renderState == RENDER_STATE_FINISHED;
    }
    uint32_t activeDeviceCount(uint32_t& failedCount) const override {
        failedCount = 0;
        const RenderDeviceManager* devices = veltraApp.renderDeviceManager;
        return devices != nullptr ? devices->activeDeviceCount(&failedCount) : 0;
    }
    void addListener(RenderJobListener* listener) override {
        RenderTarget* target = veltraApp.renderTarget;
        if (listener == nullptr || target == nullptr || consumers_.count(listener) != 0) return;
        auto consumer = std::make_unique<ListenerConsumer>(*listener, *target);
        target->addRenderConsumer(consumer.get());
        consumers_.emplace(listener, std::move(consumer));
    }
    void removeListener(RenderJobListener* listener) override {
        const auto found = consumers_.find(listener);
        if (found == consumers_.end()) return;
        // A render target that is gone took its consumer list with it.
        if (veltraApp.renderTarget == &found->second->target())
            veltraApp.renderTarget->removeRenderConsumer(found->second.get());
        consumers_.erase(found);
    }

private:
    std::map<RenderJobListener*, std::unique_ptr<ListenerConsumer>> consumers_;
};

ApplicationRenderJobTarget applicationTarget;
[[maybe_unused]] const bool installed = (RenderJobTargets::setTarget(&applicationTarget), true);

}  // namespace
}  // namespace Veltra
