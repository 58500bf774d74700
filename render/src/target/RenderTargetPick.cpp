// Picks: the render target posts a request that a render thread answers with its device, waits for the
// answer (bounded) and translates the device's material, medium and object indices back into pins and nodes.
#include <algorithm>
#include <chrono>
#include <mutex>

#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

namespace {

// An empty thread list counts as having no live thread.
bool anyLiveThread(const std::vector<RenderThread*>& threads) {
    return std::any_of(threads.begin(), threads.end(), [](const RenderThread* t) { return t->errorCode() == 0; });
}

// Any missing link, from the item to its root graph to the project, gives false, so a detached
// item never matches.
bool belongsToCurrentProject(NodeItem* item) {
    ProjectManager* projects = AppServices::projectManager();
    const RootNodeGraph* root = item != nullptr ? item->rootGraph() : nullptr;
    return projects != nullptr && root != nullptr && root->project() != nullptr &&
           root->project() == projects->currentProject();
}

}  // namespace

// Waits, holding the request lock, until the posted request is answered, every thread failed or the limit
// passed. Clears the request on every exit; true when it was answered.
static bool waitForPickAnswer(std::unique_lock<RenderMutex>& request, std::condition_variable_any& done,
                              const int32_t& pending, const std::vector<RenderThread*>& threads) {
    // The steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RenderTarget::kPickWaitLimitMs);
    // pending refers to the shared counter that the delivering thread lowers under the request
    // lock. It is tested before the deadline, so an answer that arrives just at the limit still
    // counts.
    while (pending > 0) {
        if (!anyLiveThread(threads)) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            logError("could not pick, because no render thread answered in time");
            return false;
        }
        // Releases the request lock while sleeping, which lets a render thread take and answer the
        // request. The 100 ms slices make sure the deadline is noticed even if no notification
        // comes.
        done.wait_for(request, std::chrono::milliseconds(100));
    }
    return true;
}

// Runs in three stages: check under mutex_, wait under the request lock, translate under mutex_
// again. The caller must not hold mutex_, because a render thread needs it to take the request and
// the wait would run into its limit. True only means a thread answered; results may still be
// empty.
bool RenderTarget::pick(Vec2<unsigned int> position, bool pickObjects, bool filterDuplicates, bool selectMaterial,
                        std::vector<PickResult>& results) {
    results.clear();
    uint64_t level = 0;
    {
        RenderLock lock(mutex_);
        level = integrationData_.changeLevel;
        if (level == 0) {
            logError("could not pick, because rendering hasn't started yet");
            return false;
        }
        if (!anyLiveThread(renderThreads_)) {
            logError("could not pick, because we have no render threads");
            return false;
        }
        // The device's indices belong to the snapshot's geometry. If the tree is at level 15 and
        // the snapshot at 12, they could be translated into the wrong pins.
        if (sceneGraph_->treeChangeLevel() > level) {
            logError("could not pick materials, because the geometry has changed and rendering is paused");
            return false;
        }
    }

    std::vector<PickIntersection> intersections;
    {
        // requests_ has room for one request, so pickMutex_ keeps other pickers out until this one
        // is answered or given up.
        RenderLock pickLock(pickMutex_);
        std::unique_lock<RenderMutex> request(requestMutex_);
        requests_.pickIntersections.clear();
        requests_.pickRequest = 1;
        requests_.pickPosition = position;
        // One answer is enough, whichever thread takes the request.
        requests_.pendingRequests = 1;
        // The new serial lets the deliver methods recognise and drop an answer to an earlier
        // request.
        ++requests_.serial;
        for (RenderThread* thread : renderThreads_) thread->notify();
        const bool answered = waitForPickAnswer(request, requestDone_, requests_.pendingRequests, renderThreads_);
        // Reset after a failed wait too: a late answer then finds no pending request and is
        // dropped.
        requests_.pickRequest = 0;
        requests_.pendingRequests = 0;
        intersections.swap(requests_.pickIntersections);
        if (!answered) return false;
    }

    NodeItem* selectedMaterial = nullptr;
    {
        RenderLock lock(mutex_);
        NodeItem* root = sceneGraph_->geometryRoot();
        const bool materialPreview = root != nullptr && root == static_cast<NodeItem*>(AppServices::materialBallMesh());
        if (materialPreview && selectMaterial) {
            // In this mode the pick selects the previewed material and leaves results empty. A
            // material from another project is not selected.
            if (geometryPair_.used != nullptr && materialPair_.used != nullptr &&
                belongsToCurrentProject(materialPair_.used))
                selectedMaterial = materialPair_.used;
        } else {
            for (const PickIntersection& hit : intersections) {
                PickResult record;
                if (!materialPreview) {
                    bool known = false;
                    if (pickObjects) {
                        known = sceneGraph_->pickObject(hit.objectIndex, record.pin, record.node);
                        // A hit keeps either a pin or a node, never both, which gives the
                        // duplicate test below a single key.
                        if (record.pin != nullptr) record.node = nullptr;
                    } else {
                        known = sceneGraph_->pickMaterial(hit.materialIndex, hit.isVolume != 0, record.pin);
                    }
                    if (!known) continue;
                    if (filterDuplicates) {
                        // Hits on pins A, B and A leave two results in the order A, B; the first
                        // hit on each is the one that is kept.
                        const void* key = record.pin != nullptr ? static_cast<const void*>(record.pin)
                                                                : static_cast<const void*>(record.node);
                        const bool seen = std::any_of(results.begin(), results.end(), [key](const PickResult& r) {
                            const void* other = r.pin != nullptr ? static_cast<const void*>(r.pin)
                                                                 : static_cast<const void*>(r.node);
                            return other == key;
                        });
                        if (seen) continue;
                    }
                }
                record.copyHit(hit);
                results.push_back(record);
                // In the material preview one hit is enough; it carries the hit data without a pin
                // or node.
                if (materialPreview) break;
            }
        }
    }
    // Done after mutex_ is released, because a selection change can call observers that hand new
    // nodes to the render target.
    if (selectedMaterial != nullptr) {
        if (ChangeManager* changes = AppServices::changeManager()) {
            changes->clearSelection();
            changes->selectItem(selectedMaterial, false, true);
        }
    }
    return true;
}

bool RenderTarget::pickWhitePoint(Vec2<unsigned int> position, Vec3<float>& whitePoint) {
    {
        RenderLock lock(mutex_);
        // The white point is read from the film, so at least one beauty sample has to exist, not
        // just a snapshot.
        if (integrationData_.changeLevel == 0 || beautyImageSamples() == 0) {
            logError("could not pick, because rendering hasn't started yet");
            return false;
        }
        if (!anyLiveThread(renderThreads_)) {
            logError("could not pick focus depth, because we have no render threads");
            return false;
        }
    }
    RenderLock pickLock(pickMutex_);
    std::unique_lock<RenderMutex> request(requestMutex_);
    // Value 2 is what takeWhitePointRequest looks for, while 1 goes to takePickRequest.
    requests_.pickRequest = 2;
    requests_.pickPosition = position;
    requests_.pendingRequests = 1;
    ++requests_.serial;
    // The first thread at the snapshot's level that runs its loop takes the request.
    for (RenderThread* thread : renderThreads_) thread->notify();
    const bool answered = waitForPickAnswer(request, requestDone_, requests_.pendingRequests, renderThreads_);
    requests_.pickRequest = 0;
    requests_.pendingRequests = 0;
    if (!answered) return false;
    // Copied while the request lock is still held. On every failure the caller's value stays
    // untouched.
    whitePoint = requests_.whitePoint;
    return true;
}

}  // namespace Veltra
