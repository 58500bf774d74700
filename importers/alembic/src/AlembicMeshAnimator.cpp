// The mesh animator: per-schema set-up of the count array and the span, the visibility and emptiness test
// of an update, and the copy of the reader's values into the node's attributes.
#include "importers/alembic/AlembicMeshAnimator.h"

#include <cmath>

#include "foundation/Log.h"
#include "importers/alembic/SampleTimeSpan.h"
#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/Visibility.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"

namespace Veltra {

namespace {

// Shown exactly when the dimensions hold elements.
bool holdsElements(const abc::Dimensions& dimensions) {
    // No dimensions at all means no elements. Otherwise one zero extent makes the product zero:
    // {8} holds elements, {4, 0} does not.
    if (dimensions.empty()) return false;
    uint64_t product = 1;
    for (uint64_t extent : dimensions) product *= extent;
    return product != 0;
}

}  // namespace

// The constructor the four schema versions delegate to. countProperty is the array whose size
// tells whether there is geometry: face counts for meshes and subdivision surfaces, vertex counts
// for curves. Points pass an invalid property, which sends shownAt() to their positions.
AlembicMeshAnimator::AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                                         const abc::IObject& object, const abc::IArrayProperty& countProperty,
                                         Vec2<float> span)
    : mArchive(std::move(archive)), mReader(std::move(reader)), mObject(object), mCountProperty(countProperty),
      mSpan(span) {
    // Needs mObject and the geometry's mSpan, which the initialiser list has set by now.
    initVisibility();
}

AlembicMeshAnimator::AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                                         const abc::IPolyMeshSchema& schema)
    : AlembicMeshAnimator(std::move(archive), std::move(reader), schema.getObject(), schema.getFaceCountsProperty(),
                          sampleTimeSpan(schema)) {}

AlembicMeshAnimator::AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                                         const abc::ICurvesSchema& schema)
    : AlembicMeshAnimator(std::move(archive), std::move(reader), schema.getObject(),
                          schema.getNumVerticesProperty(), sampleTimeSpan(schema)) {}

AlembicMeshAnimator::AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                                         const abc::ISubDSchema& schema)
    : AlembicMeshAnimator(std::move(archive), std::move(reader), schema.getObject(), schema.getFaceCountsProperty(),
                          sampleTimeSpan(schema)) {}

AlembicMeshAnimator::AlembicMeshAnimator(RefPtr<AlembicArchive> archive, RefPtr<AlembicGeometryReader> reader,
                                         const abc::IPointsSchema& schema)
    : AlembicMeshAnimator(std::move(archive), std::move(reader), schema.getObject(), abc::IArrayProperty(),
                          sampleTimeSpan(schema)) {}

AlembicMeshAnimator::~AlembicMeshAnimator() = default;

// An object without a visibility property keeps the span of its geometry. Otherwise the span is
// widened to take in the visibility samples, which may lie outside the geometry's. Changing
// visibility makes assignMeshAttributes() put the animator on all mesh attributes, constant ones
// too, because hiding resets them.
void AlembicMeshAnimator::initVisibility() {
    mVisibility = abc::GetVisibilityProperty(mObject);
    if (!mVisibility.valid()) return;
    mSpan = widenSpan(mSpan, sampleTimeSpan(mVisibility));
    mVisibilityAnimated = !mVisibility.isConstant();
}

// Hidden is the one visibility value that decides alone; with any other the mesh still needs
// elements at that time. Only dimensions are asked for here, so the test does not load the arrays.
bool AlembicMeshAnimator::shownAt(const abc::ISampleSelector& selector) const {
    if (mVisibility.valid() && mVisibility.getValue(selector) == abc::kVisibilityHidden) return false;
    if (mCountProperty.valid()) return holdsElements(mCountProperty.getDimensions(selector));
    if (!abc::IPoints::matches(mObject.getHeader())) logError("expected a particle system!");
    const abc::IPoints points(mObject);
    return holdsElements(points.getSchema().getPositionsProperty().getDimensions(selector));
}

// Brings the reader to the given time if the mesh is shown there, and records in mVisible whether
// it is. A time equal to the last one is answered from the stored result. With force the reader is
// filled even for a hidden or empty mesh.
AlembicStatus AlembicMeshAnimator::update(bool force, float time) {
    std::lock_guard lock(mMutex);
    if (!mArchive || !mArchive->isOpen()) return kAlembicClosed;
    if (time == mLastTime) return mLastResult;  // NaN never equals
    mLastTime = time;
    const abc::ISampleSelector selector =
        std::isnan(time) ? abc::ISampleSelector(0) : abc::ISampleSelector(double(time), abc::kNearIndex);
    try {
        mVisible = shownAt(selector);
    } catch (const abc::Exception& error) {
        logErrorFmt("%s", error.what());
        // When the test itself fails the mesh counts as not visible, and the error is kept for
        // further calls at this time.
        mLastResult = kAlembicError;
        mVisible = false;
        return kAlembicError;
    }
    // Nothing is read for a hidden or empty mesh. apply() sees mVisible and resets the attribute
    // rather than copying what the reader still holds.
    if (!force && !mVisible) return kAlembicOk;
    mLastResult = mReader->readSample(mObject, time);
    return mLastResult;
}

void AlembicMeshAnimator::apply(const float& time, bool, Attribute& attribute) {
    std::lock_guard lock(mMutex);
    // The reader stays at this time until the copy is done, whoever else shares it.
    std::lock_guard readerLock(mReader->mutex());
    // update() locks mMutex again on this thread, so that mutex has to be recursive. The
    // animator's lock comes before the reader's here as in update(); the opposite order elsewhere
    // could deadlock. On a failure the attribute keeps its value.
    if (update(false, time) != kAlembicOk) return;
    const uint32_t id = attribute.info().id;
    // The two name lists are still copied while the mesh is hidden, since
    // assignMaterialsAndObjects() falls back on them to name the inputs it connects to the pins.
    if (!mVisible && id != A_MATERIAL_NAMES && id != A_OBJECT_NAMES) {
        attribute.resetToDefault();
        return;
    }
    mReader->copyAttributeInto(attribute);
}

std::pair<float, float> AlembicMeshAnimator::timeSpan() const {
    std::lock_guard lock(mMutex);
    return {mSpan.x, mSpan.y};
}

uint32_t AlembicMeshAnimator::changeCount(float, float) const { return 0; }

void AlembicMeshAnimator::writeXml(std::ostream&, uint32_t, const char*) const {}

// Tells the outcome of the latest update(), so it depends on the time last asked for.
bool AlembicMeshAnimator::visible() const {
    std::lock_guard lock(mMutex);
    return mVisible;
}

bool AlembicMeshAnimator::visibilityAnimated() const {
    std::lock_guard lock(mMutex);
    return mVisibilityAnimated;
}

}  // namespace Veltra
