// The geometry reader's choice of the second and third UV set of a schema, and the material and object names
// of an object that its first read left without them (hidden or empty at the import time).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "importers/alembic/AlembicGeometryReader.h"
#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/ICurves.h"
#include "importers/alembic/archive/IFaceSet.h"

namespace Veltra {

namespace {

// chooseExtraUvSets reads two neighbours from this list: "uv2" and "uv3" for sets among the
// geometry parameters, "uv1" and "uv2" for sets in the schema itself.
constexpr const char* kPreferredUvSets[] = {"uv1", "uv2", "uv3"};

// The names of compound's UV parameters (none for an invalid compound), without skipped.
std::set<std::string> uvParameterNames(const abc::ICompoundProperty& compound, const char* skipped) {
    // The set keeps the names sorted, so the fallback choice in chooseExtraUvSets doesn't depend
    // on the order of properties in the file.
    std::set<std::string> names;
    if (!compound.valid()) return names;
    for (size_t i = 0; i < compound.getNumProperties(); ++i) {
        const abc::PropertyHeader* header = compound.getPropertyHeader(i);
        if (header == nullptr || !abc::isUV(*header)) continue;
        if (skipped != nullptr && header->name == skipped) continue;
        names.insert(header->name);
    }
    return names;
}

// The value property of a valid, indexed, uniform string parameter of compound whose values have one
// dimension at sample 0; invalid otherwise.
abc::IStringArrayProperty indexedUniformStrings(const abc::ICompoundProperty& compound, const std::string& name) {
    if (!compound.valid()) return {};
    const abc::PropertyHeader* header = compound.getPropertyHeader(name);
    if (header == nullptr || !abc::IStringGeomParam::matches(*header)) return {};
    const abc::IStringGeomParam param(compound, name);
    // Uniform scope means one value per face or curve. Indexing matters because the value property
    // then holds the table of names, which is what the callers want, rather than one string per
    // element.
    if (!param.valid() || !param.isIndexed() || param.getScope() != abc::kUniformScope) return {};
    if (param.getValueProperty().getDimensions(abc::ISampleSelector(0)).size() != 1) return {};
    return param.getValueProperty();
}

}  // namespace

// Preferred names are taken first and the gaps filled alphabetically. Geometry parameters "map",
// "st" and "uv2" give "uv2" as second set and "map" as third; "map" and "uv3" give "map" as second
// and "uv3" as third.
void AlembicGeometryReader::chooseExtraUvSets(const abc::ICompoundProperty& ownCompound,
                                              const abc::ICompoundProperty& geomParams) {
    uvSetsInSchema = false;
    std::set<std::string> candidates = uvParameterNames(geomParams, nullptr);
    size_t base = 1;
    // The schema's own sets are considered only when the geometry parameters have none, so the two
    // sources aren't mixed. uvSetsInSchema records which compound the chosen names belong to.
    if (candidates.empty()) {
        // "uv" is the schema's main set, read with the mesh.
        candidates = uvParameterNames(ownCompound, "uv");
        if (!candidates.empty()) {
            uvSetsInSchema = true;
            base = 0;
        }
    }
    // Erasing both tests for the name and removes it from the candidates, so the fallback below
    // can't choose the same set twice.
    if (candidates.erase(kPreferredUvSets[base]) != 0) secondUvSetName = kPreferredUvSets[base];
    if (candidates.erase(kPreferredUvSets[base + 1]) != 0) thirdUvSetName = kPreferredUvSets[base + 1];
    auto next = candidates.begin();
    // The iterator advances only when the second set is filled from the list, so the third gets
    // the next name, or the first one if the second was a preferred name.
    if (secondUvSetName.empty() && next != candidates.end()) secondUvSetName = *next++;
    if (thirdUvSetName.empty() && next != candidates.end()) thirdUvSetName = *next;
}

// Material names come from the first source that has them: face sets, then the schema's material
// properties, then an indexed string parameter. Object names have a single source and are read
// whichever of these applied. An exception returns kAlembicError, but attributes set before it
// keep their new values.
AlembicStatus AlembicGeometryReader::readMaterialAndObjectNames(const abc::IObject& object) {
    std::lock_guard lock(mMutex);
    const abc::ISampleSelector first(0);
    try {
        const abc::ObjectHeader& header = object.getHeader();
        // Both start out invalid. Curves fill in only geomParams, so the schema step is passed
        // over for them; for an object of another type both stay invalid, nothing is read and the
        // result is kAlembicOk.
        abc::ICompoundProperty own, geomParams;
        const bool surface = abc::IPolyMesh::matches(header) || abc::ISubD::matches(header);
        if (abc::IPolyMesh::matches(header)) {
            const abc::IPolyMesh mesh(object);
            own = mesh.getSchema();
            geomParams = mesh.getSchema().getArbGeomParams();
        } else if (abc::ISubD::matches(header)) {
            const abc::ISubD subd(object);
            own = subd.getSchema();
            geomParams = subd.getSchema().getArbGeomParams();
        } else if (abc::ICurves::matches(header)) {
            geomParams = abc::ICurves(object).getSchema().getArbGeomParams();
        }

        bool materialsFound = false;
        if (surface) {
            std::vector<std::string> faceSets;
            for (size_t i = 0; i < object.getNumChildren(); ++i) {
                // The child's header is enough to tell a face set and give its name, so the child
                // object isn't opened.
                const abc::ObjectHeader* child = object.getChildHeader(i);
                if (child != nullptr && abc::IFaceSet::matches(*child)) faceSets.push_back(child->name);
            }
            if (!faceSets.empty()) {
                if (Attribute* names = requireAttribute(A_MATERIAL_NAMES)) {
                    // faceSets ends with this block, so the attribute must receive strings that
                    // don't point into it.
                    names->setStringArray(makeRef<ConstRefArray<char const*>>(
                        adoptStrings, copyStdStringArray(faceSets.data(), faceSets.size()), faceSets.size()));
                    attributes.markDirty(names->changed());
                }
                // Set even when the attribute is missing: the face sets still count as the source,
                // and the later ones aren't tried.
                materialsFound = true;
            }
        }
        if (!materialsFound && own.valid()) {
            const abc::PropertyHeader* idsHeader = own.getPropertyHeader(".materialids");
            const abc::PropertyHeader* namesHeader = own.getPropertyHeader(".materialnames");
            // Presence and type are checked on the headers before the properties are opened, so a
            // schema without them, or with other types under these names, moves on to the next
            // source instead of throwing.
            if (idsHeader != nullptr && namesHeader != nullptr && abc::IUInt32ArrayProperty::matches(*idsHeader) &&
                abc::IStringArrayProperty::matches(*namesHeader)) {
                const abc::IUInt32ArrayProperty ids(own, ".materialids");
                const abc::IStringArrayProperty names(own, ".materialnames");
                // The ids are only checked for having one dimension at the first sample, like the
                // names; their values aren't read here.
                if (ids.getDimensions(first).size() == 1 && names.getDimensions(first).size() == 1) {
                    readArrayProperty<char const*>(names, first, A_MATERIAL_NAMES);
                    materialsFound = true;
                }
            }
        }
        if (!materialsFound) {
            // An invalid geomParams or an unsuitable parameter gives an invalid property, and the
            // material names then stay as they were.
            const abc::IStringArrayProperty names = indexedUniformStrings(geomParams, "veltrarender_materialids");
            if (names.valid()) readArrayProperty<char const*>(names, first, A_MATERIAL_NAMES);
        }
        const abc::IStringArrayProperty objects = indexedUniformStrings(geomParams, "veltrarender_objectids");
        if (objects.valid()) readArrayProperty<char const*>(objects, first, A_OBJECT_NAMES);
    } catch (const abc::Exception& error) {
        logErrorFmt("%s", error.what());
        return kAlembicError;
    }
    return kAlembicOk;
}

}  // namespace Veltra
