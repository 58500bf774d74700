// The attribute animator that keeps a mesh node's geometry in step with an animated Alembic geometry object:
// it brings the object's geometry reader to each new time once and copies the reader's value of the attribute
// asked for; an object hidden at that time (or without faces, curves or points) gives empty geometry while its
// material and object names stay. Every operation holds the animator's recursive mutex; an update and the copy
// after it also hold the reader's, so instances that share one reader never read it at once.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <mutex>
#include <utility>

#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"
#include "importers/alembic/AlembicArchive.h"
#include "importers/alembic/AlembicGeometryReader.h"
#include "importers/alembic/AlembicStatus.h"
#include "importers/alembic/archive/IArrayProperty.h"
#include "importers/alembic/archive/ICurves.h"
#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/IPoints.h"
#include "importers/alembic/archive/IPolyMesh.h"
#include "importers/alembic/archive/ISubD.h"
#include "importers/alembic/archive/ITypedScalarProperty.h"
#include "nodes/AttributeAnimator.h"

namespace Veltra {

class AlembicMeshAnimator : public AttributeAnimator {
public:
    // One per schema: the count array whose emptiness hides the object is ".faceCounts" of a polygon mesh or
    // subdivision surface, "nVertices" of curves, none for points (their positions are tested). The span is
    // the schema's sample times, widened by those of the object's visibility.
    AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                        const abc::IPolyMeshSchema& schema);
    AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                        const abc::ICurvesSchema& schema);
    AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                        const abc::ISubDSchema& schema);
    AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                        const abc::IPointsSchema& schema);
    ~AlembicMeshAnimator() override;
    AlembicMeshAnimator(const AlembicMeshAnimator&) = delete;
    AlembicMeshAnimator& operator=(const AlembicMeshAnimator&) = delete;

    // Brings the reader to time: 9 for a closed archive, the last result again for the time of the call
    // before, 2 when the visibility or emptiness test failed, else the reader's result. Without force a
    // hidden object is not read (0).
    AlembicStatus update(bool force, float time);

    // Updates to time and copies the reader's value of the attribute into it; a hidden object resets every
    // attribute but the material and object names. A failed update leaves the attribute as it is.
    void apply(const float& time, bool firstApplication, Attribute& attribute) override;
    std::pair<float, float> timeSpan() const override;
    // The geometry is read again at every time asked for: no changes are counted.
    uint32_t changeCount(float start, float end) const override;
    // The node keeps the values read at import time: nothing is written.
    void writeXml(std::ostream& out, uint32_t id, const char* indentation) const override;

    // Whether the object is shown at the time of the last update (true before the first).
    bool visible() const;
    // True when the object's visibility property exists and is not constant.
    bool visibilityAnimated() const;
    const RefPtr<AlembicGeometryReader>& reader() const { return mReader; }

private:
    AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                        const abc::IObject& object, const abc::IArrayProperty& countProperty, Vec2<float> span);
    void initVisibility();
    // The visibility and emptiness test at selector; throws abc::Exception.
    bool shownAt(const abc::ISampleSelector& selector) const;

    mutable std::recursive_mutex mMutex;
    RefPtr<AlembicArchive> mArchive;
    RefPtr<AlembicGeometryReader> mReader;
    abc::IObject mObject;
    AlembicStatus mLastResult = kAlembicOk;
    abc::ICharProperty mVisibility;
    abc::IArrayProperty mCountProperty;
    float mLastTime = std::numeric_limits<float>::quiet_NaN();
    Vec2<float> mSpan{0.0f, 0.0f};
    bool mVisible = true;
    bool mVisibilityAnimated = false;
};

}  // namespace Veltra
