// The cache of derived layouts: a short list under a mutex, each entry built once through a collaborative
// once flag: the threads of a launch that find the layout missing help build it instead of idling, and the
// build runs isolated, so none of them takes another chunk of the launch meanwhile.
#include "scene/DerivedHierarchy.h"

#include <array>
#include <mutex>

#include <oneapi/tbb/collaborative_call_once.h>
#include <oneapi/tbb/task_arena.h>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

constexpr size_t kKeptLayouts = 2;

struct Entry {
    HierarchyKey key;
    tbb::collaborative_once_flag once;
    std::shared_ptr<const traversal::WideHierarchy> layout;
};

struct Cache {
    std::mutex mutex;
    std::array<std::shared_ptr<Entry>, kKeptLayouts> entries;  // most recently used first
};

Cache& cache() {
    static Cache instance;
    return instance;
}

std::shared_ptr<Entry> entryFor(const HierarchyKey& key) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    size_t at = kKeptLayouts - 1;
    for (size_t i = 0; i < kKeptLayouts; ++i)
        if (c.entries[i] && c.entries[i]->key == key) {
            at = i;
            break;
        }
    std::shared_ptr<Entry> entry = c.entries[at];
    if (!entry || !(entry->key == key)) {
        entry = std::make_shared<Entry>();
        entry->key = key;
    }
    for (size_t i = at; i > 0; --i) c.entries[i] = std::move(c.entries[i - 1]);
    c.entries[0] = entry;
    return entry;
}

}  // namespace

std::shared_ptr<const traversal::WideHierarchy> derivedHierarchy(const HierarchyKey& key,
                                                                 const traversal::SceneTables& tables) {
    if (!key.nodes.stamp || !key.ids.stamp || !key.primitives.stamp || !tables.nodes || !tables.ids ||
        !tables.primitives)
        return nullptr;
    const std::shared_ptr<Entry> entry = entryFor(key);
    tbb::collaborative_call_once(entry->once, [&] {
        const traversal::SceneTableSizes sizes{key.nodes.bytes / sizeof(devicedata::BxhNode3),
                                               key.ids.bytes / sizeof(uint32_t), key.primitives.bytes / 16,
                                               key.instances.stamp && key.instances.data ? key.instances.bytes / 16 : 0};
        entry->layout = traversal::buildWideHierarchy(tables, sizes);
    });
    return entry->layout;
}

}  // namespace Veltra::kernels
