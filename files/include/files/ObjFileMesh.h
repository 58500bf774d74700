// The mesh resource of Wavefront OBJ files: loads the text (from a plain file or a packaged entry) with its MTL
// library into the mesh-data attributes and the material list, and writes the attributes back as OBJ text.
// Also holds the mesh data of a mesh node that has no file of its own.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "files/ObjMaterialList.h"
#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"
#include "nodetypes/services/MeshResources.h"

namespace Veltra {
class AttributeInfoTable;
class AttributeSet;
}  // namespace Veltra

class ObjFileMesh : public FileMesh, public Veltra::MaterialListSource {
public:
    ObjFileMesh(const PackagedFileName& name, const std::string& kind);
    ~ObjFileMesh() override;

    // The attribute table of every mesh resource: import settings, OBJ import settings and mesh data.
    static const Veltra::AttributeInfoTable& settingsTable();

    void load(FileDataProgressCallback callback, void* context) override;
    bool save(std::ostream& stream, FileDataProgressCallback callback, void* context) override;
    bool isValid() const override;
    // The import-settings dialog over the resource's own settings; on Ok they are written into target.
    bool showImportSettings(Veltra::AttributeSet* target) override;
    Veltra::MaterialList* materialList() const override;
    std::vector<std::string> missingFiles() const override { return mMissingFiles; }
    std::vector<std::pair<std::string, std::string>> refusedFiles() const override { return mRefusedFiles; }

    ObjMaterialList& objMaterialList() { return mMaterials; }

private:
    void resetMeshData();

    mutable ObjMaterialList mMaterials;
    std::vector<std::string> mMissingFiles;
    std::vector<std::pair<std::string, std::string>> mRefusedFiles;
};

// The validity rules of a mesh resource's attributes; the first rule that fails logs its reason.
bool meshResourceAttributesValid(const Veltra::AttributeSet& attributes);
