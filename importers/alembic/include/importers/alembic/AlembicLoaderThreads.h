// The two loader threads of an Alembic import started on the message thread: the scene walk, shown as a busy
// bar, and the geometry loading, shown as a percentage; both named "Alembic loader" and cancellable. Also the
// geometry-loading loop itself, which an import elsewhere runs directly.
#pragma once

#include <string>

#include "foundation/ThreadWithStatus.h"
#include "importers/alembic/AlembicStatus.h"
#include "importers/alembic/archive/IObject.h"

namespace Veltra {

class AlembicSceneImporter;
class NodeItem;

inline constexpr const char* kAlembicLoaderThreadName = "Alembic loader";

class AbcSceneLoaderThread : public ThreadWithStatus {
public:
    AbcSceneLoaderThread(AlembicSceneImporter& importer, const abc::IObject& object);
    ~AbcSceneLoaderThread() override;

    // Posts "Loading <display name>…", walks the object and signals the end.
    void run() override;
    // The walk's result; null before the run and when it made nothing.
    NodeItem* result() const { return mResult; }

private:
    AlembicSceneImporter& mImporter;
    abc::IObject mObject;
    NodeItem* mResult = nullptr;
};

class AbcMeshLoaderThread : public ThreadWithStatus {
public:
    // root: the import's root-item variable, which the loading clears when the root's geometry fails.
    AbcMeshLoaderThread(AlembicSceneImporter& importer, NodeItem** root);
    ~AbcMeshLoaderThread() override;

    void run() override;
    // 0 done, 1 cancelled.
    AlembicStatus result() const { return mResult; }

private:
    AlembicSceneImporter& mImporter;
    NodeItem** mRoot;
    AlembicStatus mResult = kAlembicOk;
};

// Loads every pending object with the result of the walk's order. With a thread, a stop request ends the
// loading after the object being read (1) and the progress is posted after each object. A failed object whose
// mesh node is *root clears *root; a loader's 1 stops the loading. With the importer's workers the first reads
// of objects that start a reader of their own run on the workers, at most one per worker ahead of the
// loading thread, which takes the results in walk order (a stop waits for the reads in flight).
AlembicStatus loadPendingGeometry(AlembicSceneImporter& importer, NodeItem** root, ThreadWithStatus* thread);

// Posts "Loading <name>" at index × 100 / count percent.
void reportGeometryProgress(ThreadWithStatus& thread, const std::string& objectName, size_t index, size_t count);

// Sees every progress report of the geometry loading before the thread's rate limit may drop it; for tests.
using GeometryProgressObserver = void (*)(const std::string& text, int percentage, void* context);
// Registers the observer (null removes it); returns the one registered before.
GeometryProgressObserver setGeometryProgressObserver(GeometryProgressObserver observer, void* context);

}  // namespace Veltra
