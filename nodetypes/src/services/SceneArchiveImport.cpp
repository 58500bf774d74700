// The service slot of the scene archive importer.
#include "nodetypes/services/SceneArchiveImport.h"

#include <atomic>

namespace Veltra::SceneArchiveImport {
namespace {
std::atomic<SceneArchiveImporter*> importerSlot{nullptr};
}  // namespace

SceneArchiveImporter* importer() { return importerSlot.load(); }
SceneArchiveImporter* setImporter(SceneArchiveImporter* newImporter) { return importerSlot.exchange(newImporter); }

}  // namespace Veltra::SceneArchiveImport
