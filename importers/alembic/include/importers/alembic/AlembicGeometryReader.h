// The reader of one Alembic geometry object (polygon mesh, subdivision surface, curves or points): it brings a
// private copy of a node's attribute set to the object's state at a time, skipping whatever it can (the same
// time twice, constant properties already read, array samples whose key equals the one stored last), and the
// mesh animators of the object's instances copy values out of that copy. One reader may be shared by several
// animators: readSample and the copy-outs hold the reader's recursive mutex, which an animator that updates
// and copies in one go takes itself (inside its own lock, always in that order).
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "foundation/RefCounter.h"
#include "importers/alembic/AlembicStatus.h"
#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/GeometryScope.h"
#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/IPolyMesh.h"
#include "importers/alembic/archive/ISampleSelector.h"
#include "importers/alembic/archive/ISubD.h"
#include "importers/alembic/archive/ITypedArrayProperty.h"
#include "importers/alembic/archive/ITypedGeomParam.h"
#include "importers/alembic/archive/ITypedScalarProperty.h"
#include "importers/alembic/archive/TimeSampling.h"
#include "nodes/Attribute.h"

namespace Veltra {

class NodeItem;

class AlembicGeometryReader : public RefCounter {
public:
    // What was stored last for one attribute.
    struct SampleCacheEntry {
        // Key of the array sample the attribute holds; all zero when none or when the value was computed.
        abc::ArraySampleKey lastKey;
        // Set once a source of the attribute proved not constant.
        bool varying = false;
    };

    static constexpr int64_t kNoTopologyIndex = std::numeric_limits<int64_t>::max();

    // A copy of the attribute set of the node the reader is made for, with one cache entry per array attribute.
    explicit AlembicGeometryReader(const AttributeSet& nodeAttributes);
    ~AlembicGeometryReader() override;
    AlembicGeometryReader(const AlembicGeometryReader&) = delete;
    AlembicGeometryReader& operator=(const AlembicGeometryReader&) = delete;

    // Brings attributes to the object's state at time: kAlembicOk when up to date (at once for the time of the
    // call before), kAlembicWrongSchema for an object of none of the geometry schemas ("no valid objects
    // found"), kAlembicInvalidMesh for a polygon mesh, subdivision surface, curves or points object that failed.
    // Holds the mutex; nothing is thrown.
    AlembicStatus readSample(const abc::IObject& object, float time);

    // The schema readers readSample runs (under the mutex): kAlembicOk, or kAlembicInvalidMesh with an error
    // line and the mesh data reset when the data fails its check or the archive throws.
    AlembicStatus readCurves(const abc::IObject& object, float time);
    AlembicStatus readPolyMesh(const abc::IObject& object, float time);
    AlembicStatus readSubD(const abc::IObject& object, float time);
    AlembicStatus readPoints(const abc::IObject& object, float time);

    // The curves reader's parts. Widths (Element float over Float32 traits) as one diameter per hair vertex or
    // one for all, the import default over the unit's scale without widths; UVs (Element Vec2<float> over V2f
    // traits) as one per curve; the per-vertex W coordinates of parameter name; the interpolation type of
    // property name, else the import default (0 or 1; anything else is 0). Data that would read past its
    // arrays leaves the attribute as it was.
    template <typename Element, typename Traits>
    void setCurvesVertexWidth(const abc::ITypedGeomParam<Traits>& param, const abc::ISampleSelector& selector,
                              AttributeId id);
    template <typename Element, typename Traits>
    void setCurvesPerStrandUv(const abc::ITypedGeomParam<Traits>& param, const abc::ISampleSelector& selector,
                              AttributeId id);
    void setCurvesVertexWs(const std::string& name, const abc::ICompoundProperty& compound,
                           const abc::ISampleSelector& selector);
    void setCurvesInterpolation(const std::string& name, const abc::ICompoundProperty& compound,
                                const abc::ISampleSelector& selector);

    // One array sample into the array attribute id: nothing for an invalid property; a property that is not
    // constant marks the entry varying; a constant property is read only while the attribute holds no array,
    // and a sample whose key equals the entry's last key is neither read nor stored. Element is the
    // attribute's element type (Vec3<float> for P3f, V3f, N3f and V2f as (u, v, 0), Vec2<float> for V2f as
    // pairs, int for Int32 and the bit copy of Uint32, float for Float32, char const* for strings).
    template <typename Element, typename Traits>
    void readArrayProperty(const abc::ITypedArrayProperty<Traits>& property, const abc::ISampleSelector& selector,
                           AttributeId id);
    // Positions interpolated between the samples of property around time (the exact sample on a sample time,
    // before the first and after the last, and sample 0 at a time that is not a number).
    void readInterpolatedPositions(AttributeId id, size_t sampleCount, const abc::TimeSamplingPtr& sampling,
                                   const abc::IP3fArrayProperty& property, float time);
    // A named, indexed, uniform string parameter of compound whose values have one dimension: the strings
    // into namesId, the indices into indicesId.
    void readIndexedStringParam(AttributeId namesId, AttributeId indicesId, const std::string& name,
                                const abc::ICompoundProperty& compound, const abc::ISampleSelector& selector);
    void readIntProperty(const abc::IInt32Property& property, const abc::ISampleSelector& selector, AttributeId id);
    void readIntPropertyPlusOne(const abc::IInt32Property& property, const abc::ISampleSelector& selector,
                                AttributeId id);
    // The second and third UV sets of a schema: the UV parameters of its arbitrary geometry parameters (when
    // there are none, those of its own compound but "uv"), "uv1", "uv2" and "uv3" preferred in that order and
    // then by name. Names set before stay unless replaced.
    void chooseExtraUvSets(const abc::ICompoundProperty& ownCompound, const abc::ICompoundProperty& geomParams);
    // The material and object names of object at sample 0 into A_MATERIAL_NAMES and A_OBJECT_NAMES, for an
    // object whose first read stored none because it is hidden or empty: the face-set children, else
    // ".materialnames" beside ".materialids", else the "veltrarender_materialids" parameter; the objects from
    // "veltrarender_objectids". 0, or 2 after an archive error (logged). Holds the mutex.
    AlembicStatus readMaterialAndObjectNames(const abc::IObject& object);
    // Every mesh-data attribute back to its default; the cache stays.
    void resetMeshData();
    // The entry's varying flag; false for an id without an entry.
    bool isVarying(AttributeId id) const;

    // The polygon readers' parts: a UV parameter's values and indices, one index per face vertex made from a
    // parameter's scope and index property (an invalid property for none), the normals (only with
    // A_GEOIMP_LOAD_VERTEX_NORMALS) and the subdivision settings.
    void readUvParam(const abc::IV2fGeomParam& param, AttributeId indexId, AttributeId valueId,
                     const abc::ISampleSelector& selector);
    void buildParamIndices(const abc::IUInt32ArrayProperty& indexProperty, const abc::ISampleSelector& selector,
                           AttributeId indexId, abc::GeometryScope scope);
    void readNormals(const abc::IPolyMeshSchema& schema, const abc::ISampleSelector& selector);
    void readSubdivisionSettings(const abc::ISubDSchema& schema, const abc::ISampleSelector& selector);

    // Copies the value of the reader's attribute with target's id into target (nullAttribute's for an id the
    // reader lacks, which is reported). Holds the mutex.
    void copyAttributeInto(Attribute& target) const;
    // Copies value and animator of the reader's attribute id into item without evaluating it (the null node
    // for none). Holds the mutex.
    void copyAttributeToItem(NodeItem* item, AttributeId id) const;

    // An attribute holds an array: its info has the array flag and it stores one.
    static bool holdsArray(const Attribute& attribute) {
        return attribute.info().isArray && attribute.arrayObject() != nullptr;
    }

    // The reader's lock, for a caller that reads and copies out in one go.
    std::recursive_mutex& mutex() const { return mMutex; }

    AttributeSet attributes;
    std::unordered_map<uint32_t, SampleCacheEntry> sampleCache;
    // The topology sample the mesh readers read last (kNoTopologyIndex: none yet).
    int64_t lastTopologyIndex = kNoTopologyIndex;
    // Where the second and third UV sets are: the schema's own compound, or its arbitrary geometry parameters.
    bool uvSetsInSchema = false;
    // UV parameters for A_UVWS_2 / A_POLY_UVW_INDICES_2 and A_UVWS_3 / A_POLY_UVW_INDICES_3 (empty: none).
    std::string secondUvSetName;
    std::string thirdUvSetName;
    // How often readSample was called, for tests that count the reads of an object.
    std::atomic<uint64_t> sampleRequests{0};
    // The time of the last readSample.
    float lastTime = std::numeric_limits<float>::quiet_NaN();

private:
    template <typename Schema>
    AlembicStatus readMesh(const abc::IObject& object, float time);
    template <typename Schema>
    void readMaterials(const Schema& schema, const abc::ISampleSelector& selector);
    // The reader's attribute id, null (not reported) when the set lacks it.
    Attribute* findAttribute(AttributeId id);
    const Attribute* findAttribute(AttributeId id) const;
    // The attribute id when the set has it; reported otherwise.
    Attribute* requireAttribute(AttributeId id);
    void storeInt(AttributeId id, int32_t value);
    // The mesh data reset, its failure line and the result of a failed read.
    AlembicStatus failMesh(const abc::IObject& object);
    AlembicStatus failCurves(const abc::IObject& object);
    AlembicStatus failPoints(const abc::IObject& object);
    // Stores array into the attribute id (when the set has it) and marks the set dirty when it changed.
    template <typename Element>
    void storeArray(AttributeId id, const RefPtr<ConstRefArray<Element>>& array);
    // The int array the attribute id holds; null for none.
    RefPtr<ConstRefArray<int>> heldIntArray(AttributeId id) const;

    mutable std::recursive_mutex mMutex;
};

}  // namespace Veltra
