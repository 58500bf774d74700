// Packages a scene file as the build does for the bundled samples: the scene is read with the project loader
// (so relative asset names resolve against its folder), every file it names on disk is copied into the
// package's "assets" folder, and the scene document written by the XML scene writer for the package becomes
// its "project.vls", naming those entries. The package replaces the target only when it was written whole.
//   package_scene <scene.vls> <package.tarq>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "files/VlsWriter.h"
#include "foundation/FileName.h"
#include "nodes/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodeItem.h"
#include "nodes/NodeSystemVisitor.h"
#include "nodetypes/graphs/ProjectSettingsGraph.h"
#include "package/TarqPackage.h"

using namespace Veltra;

namespace {

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ok = in.good() || in.eof();
    return bytes.str();
}

// Copies the files that plain file name attributes name into the package and points the attributes at the
// copies. Names already inside a package, arrays and animated names are left as they are.
class AssetCopier : public NodeSystemVisitor {
public:
    explicit AssetCopier(TarqPackage& package) : package_(package) {}
    bool failed = false;

    bool visitItem(NodeItem* item) override {
        if (item == nullptr) return true;
        AttributeSet& attributes = item->attributes();
        for (uint32_t i = 0; i < attributes.count(); ++i) {
            Attribute& attribute = attributes.attributeIx(i);
            const AttributeInfo& info = attribute.info();
            if (info.type != AT_FILENAME || info.isArray || info.packageAttributeId == 0 || attribute.animator())
                continue;
            const Attribute& packageName = attributes.attribute(static_cast<AttributeId>(info.packageAttributeId));
            const char* inPackage = packageName.getString();
            const char* text = attribute.getString();
            if (text == nullptr || *text == 0 || (inPackage != nullptr && *inPackage != 0)) continue;
            const FileName file{std::string(text)};
            if (!file.isAbsolute() || !file.existsAsFile()) continue;
            const FileName entry = copy(file);
            if (entry.isEmpty()) {
                failed = true;
                continue;
            }
            // The node keeps what it loaded; only the written document names the entry.
            attribute.setString(entry.getFullString().c_str());
        }
        return true;
    }

private:
    FileName copy(const FileName& file) {
        const std::string path = file.getFullString();
        if (const auto it = copied_.find(path); it != copied_.end()) return it->second;
        bool read = false;
        const std::string bytes = readFile(path, read);
        const FileName entry = package_.uniqueName(file);
        if (!read || entry.isEmpty() || !package_.writeFile(entry, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "package_scene: could not copy %s into the package\n", path.c_str());
            return FileName();
        }
        copied_.emplace(path, entry);
        return entry;
    }

    TarqPackage& package_;
    std::map<std::string, FileName> copied_;
};

int packageScene(ApplicationProjectManager& projects, const std::string& scenePath, const std::string& packagePath) {
    const FileName scene{scenePath};
    if (!projects.checkSceneFile(scene) || !projects.loadProject(scene, nullptr, nullptr, nullptr)) {
        std::fprintf(stderr, "package_scene: could not read %s\n", scenePath.c_str());
        return 1;
    }
    ApplicationProject& project = *projects.applicationProject();
    RefPtr<TarqPackage> package = TarqPackage::open(FileName(packagePath), TarqPackage::WRITE, false);
    if (!package) {
        std::fprintf(stderr, "package_scene: could not open %s for writing\n", packagePath.c_str());
        return 1;
    }
    AssetCopier copier(*package);
    copier.traverseRoot(project.settingsGraph(), true);
    copier.traverseRoot(project.rootGraph(), true);
    std::ostringstream document(std::ios::out | std::ios::binary);
    {
        VlsWriter writer({project.settingsGraph(), project.rootGraph()}, document, FileName(), false,
                         RefPtr<Package>(package.get()), nullptr);
    }
    const std::string text = document.str();
    if (copier.failed || !document || !package->writeFile(FileName("project.vls"), text.data(), text.size()) ||
        !package->close()) {
        std::fprintf(stderr, "package_scene: could not write %s\n", packagePath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: package_scene <scene.vls> <package.tarq>\n");
        return 2;
    }
    ChangeManager changes;
    ApplicationUndoHistory history;
    int result = 1;
    {
        ApplicationProjectManager projects;
        AppServices::setChangeManager(&changes);
        AppServices::setProjectManager(&projects);
        AppServices::setUndoHistory(&history);
        result = packageScene(projects, std::filesystem::absolute(argv[1]).string(),
                              std::filesystem::absolute(argv[2]).string());
        projects.newProject();
        AppServices::setProjectManager(nullptr);
    }
    AppServices::setUndoHistory(nullptr);
    AppServices::setChangeManager(nullptr);
    return result;
}
