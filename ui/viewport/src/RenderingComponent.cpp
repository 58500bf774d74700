// The render view's geometry (zoom, offsets, scroll bars), its state and its answers to the render events.
#include "viewport/RenderingComponent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "imaging/ImageBuffer.h"
#include "services/AppServices.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/Project.h"
#include "nodetypes/cameras/CameraNavigator.h"
#include "render/target/RenderTarget.h"
#include "viewport/ViewportCursors.h"

namespace Veltra {

namespace {

// A background image is read only from a regular file no larger than this.
constexpr std::uintmax_t kMaximumBackgroundBytes = 512ull * 1024 * 1024;

// Any missing link in the chain gives null, which loadBackgroundImage takes as "no background".
Node* currentProjectSettings() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    return project != nullptr ? project->projectSettings() : nullptr;
}

// The background image of the settings' path, or null with one error line.
RefPtr<ImageBuffer> readBackgroundImage(const std::string& path) {
    // The error_code overloads report a missing or unreadable path through error instead of
    // throwing.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    const bool regular = !error && std::filesystem::is_regular_file(status);
    // The size is asked for only once the path is known to be a regular file, and it reuses error,
    // so a failure of either query ends in the same test below. A file of exactly 536870912 bytes
    // still passes.
    const std::uintmax_t bytes = regular ? std::filesystem::file_size(path, error) : 0;
    if (!regular || error || bytes > kMaximumBackgroundBytes) {
        logErrorFmt("Background image \"%s\" is not a regular file of at most 512 MB", path.c_str());
        return nullptr;
    }
    RefPtr<ImageBuffer> image = ImageBuffer::loadFromFile(FileName(path), ImageChannelMode::COLOUR);
    if (!image) logErrorFmt("Could not read background image \"%s\"", path.c_str());
    return image;
}

}  // namespace

// The order matters: display must exist before the background, the pending flag and the
// interaction mode are set, since those steps dereference it. Registering with the render target
// comes last, so no render event meets a half-built view.
RenderingComponent::RenderingComponent(RenderTarget& target) : renderTarget(target) {
    setBufferedToImage(false);
    display = std::make_unique<SimpleRenderComponent>(*this, target);
    addAndMakeVisible(*display);
    display->setBounds(getLocalBounds());
    loadBackgroundImage(currentProjectSettings());
    display->imagePending = true;
    setInteractionMode(NAVIGATE);
    // The bars start hidden with a neutral range; scrollUpdate gives them real ranges and shows
    // them when the image outgrows the view.
    for (juce::ScrollBar* bar : {&horizontalBar, &verticalBar}) {
        bar->setRangeLimits(0.0, 1.0, juce::dontSendNotification);
        bar->setCurrentRange(0.0, 1.0, juce::dontSendNotification);
        bar->addListener(this);
        addChildComponent(*bar);
    }
    // With true, the events of nested children arrive here too, scroll bars included, so the mouse
    // handlers compare eventComponent with display.
    addMouseListener(this, true);
    renderTarget.addRenderConsumer(this);
}

// Render events and the 3D mouse are detached first, while display still exists for their
// handlers. The display leaves the child list before it is destroyed.
RenderingComponent::~RenderingComponent() {
    renderTarget.removeRenderConsumer(this);
    handNavigatorTo(nullptr);
    horizontalBar.removeListener(this);
    verticalBar.removeListener(this);
    removeChildComponent(display.get());
    display.reset();
}

// A null consumer releases the 3D mouse. The peer is that of the moment of the call, so the view
// must hand itself over again when its peer changes.
void RenderingComponent::handNavigatorTo(SpaceNavigator::Consumer* consumer) {
    if (veltraApp.spaceNavigator != nullptr) veltraApp.spaceNavigator->setConsumer(consumer, getPeer());
}

// View units per image pixel, with the desktop's global scale taken out: zoom 1 at a global scale
// of 2 gives 0.5.
float RenderingComponent::viewScale() const { return zoom / juce::Desktop::getInstance().getGlobalScaleFactor(); }

int RenderingComponent::barThickness() { return getLookAndFeel().getDefaultScrollbarWidth(); }

// ---- state ----

void RenderingComponent::recenter(bool resetZoom) {
    if (resetZoom) {
        zoom = 1.0f;
        clampOffsets();
    }
    offsetX_ = offsetY_ = 0;
    // Zero always lies within the limits, so this call is here for its other effect, bringing the
    // scroll bars in line with the new centre.
    clampOffsets();
    display->repaint();
}

void RenderingComponent::setControlsLocked(bool locked) {
    controlsLocked = locked;
    handNavigatorTo(locked ? nullptr : this);
}

// Only the fields change here; offsets and scroll bars follow at the next clampOffsets.
void RenderingComponent::setFitLock(bool on) {
    fitLock = on;
    if (on) zoom = 1.0f;
}

void RenderingComponent::setInteractionMode(ViewportInteractionMode mode) {
    if (mode != interactionMode) repaint();
    interactionMode = mode;
    display->setMouseCursor(interactionCursor(mode));
}

// Missing settings, a switched-off flag and a failed read all leave image null, and that null is
// passed on to display in place of the earlier background.
void RenderingComponent::loadBackgroundImage(Node* settings) {
    RefPtr<ImageBuffer> image;
    if (settings != nullptr && settings->attributes().attribute(A_USE_BACKGROUND_IMAGE).getBool()) {
        const char* path = settings->attributes().attribute(A_BACKGROUND_IMAGE_PATH).getString();
        image = readBackgroundImage(path != nullptr ? path : "");
        if (image) image->compositOnBlack();
    }
    display->setBackgroundImage(image.get());
}

// The corners may come in any order and are returned sorted; both belong to the rectangle. Without
// an active lasso the outputs are zeroed, so callers may read them either way.
bool RenderingComponent::lassoRectangle(juce::Point<int>& min, juce::Point<int>& max, int& feather) const {
    if (!lassoActive) {
        min = max = {};
        feather = 0;
        return false;
    }
    min = {std::min(lassoStart.x, lassoEnd.x), std::min(lassoStart.y, lassoEnd.y)};
    max = {std::max(lassoStart.x, lassoEnd.x), std::max(lassoStart.y, lassoEnd.y)};
    // The feather is 8 percent of the longer side, held between 5 and 50. From (300,40) to
    // (100,90) the sides are 201 and 51, so it is int(16.08) = 16.
    const int side = std::max(max.x - min.x + 1, max.y - min.y + 1);
    feather = std::clamp(int(0.08 * side), 5, 50);
    return true;
}

void RenderingComponent::setLasso(bool active, juce::Point<int> start, juce::Point<int> end) {
    lassoActive = active;
    lassoStart = start;
    lassoEnd = end;
    display->repaint();
}

// The zoom must be above zero, as viewToImagePixel divides by the scale made from it. The offsets
// may be out of range, since they are clamped for the new zoom.
void RenderingComponent::setZoomAndOffset(float newZoom, int x, int y) {
    zoom = newZoom;
    offsetX_ = x;
    offsetY_ = y;
    clampOffsets();
    display->repaint();
}

// The image's centre sits at the display's centre plus the offset. For an image 800 wide in a
// display 1000 wide at scale 2 and offset 0, x = 600 maps to 400 + 100 / 2 = 450. Rounding down
// makes a point just left of the image -1 rather than 0, so callers that don't clamp can tell it
// is outside.
juce::Point<int> RenderingComponent::viewToImagePixel(juce::Point<float> p, bool clamp) const {
    const float k = viewScale();
    const float w = float(display->imageWidth), h = float(display->imageHeight);
    int x = int(std::floor(w * 0.5f + (p.x - float(display->getWidth()) * 0.5f - float(offsetX_)) / k));
    int y = int(std::floor(h * 0.5f + (p.y - float(display->getHeight()) * 0.5f - float(offsetY_)) / k));
    if (clamp) {
        x = std::max(x, 0);
        y = std::max(y, 0);
        // Without the test an image of zero width would turn the clamped 0 into -1.
        if (display->imageWidth > 0) x = std::min(x, int(display->imageWidth) - 1);
        if (display->imageHeight > 0) y = std::min(y, int(display->imageHeight) - 1);
    }
    return {x, y};
}

// Null while the controls are locked or the render is stopped or paused; camera gestures, focus
// and target picks and the 3D mouse all stop at this one gate.
Node* RenderingComponent::cameraNodeIfUnlocked() const {
    if (controlsLocked || !renderTarget.isRendering() || renderTarget.isRenderingPaused()) return nullptr;
    return renderTarget.cameraNode();
}

Node* RenderingComponent::filmSettingsNodeIfUnlocked() const {
    if (controlsLocked || !renderTarget.isRendering() || renderTarget.isRenderingPaused()) return nullptr;
    return renderTarget.filmSettingsNode();
}

// A new navigator is made per call, so it follows whichever camera node the render target has at
// that moment.
RefPtr<CameraNavigator> RenderingComponent::cameraNavigator() const {
    Node* camera = cameraNodeIfUnlocked();
    return camera != nullptr ? CameraNavigator::create(camera) : RefPtr<CameraNavigator>();
}

// ---- geometry ----

void RenderingComponent::clampOffsets() {
    const float k = viewScale();
    const int w = getWidth(), h = getHeight();
    // The limit keeps a strip of up to 30 units of the image in view. An image 800 wide in a view
    // of 1000 at scale 1 gives 900 - 30 = 870, which leaves the image's near edge 470 from the
    // centre, 30 short of the border at 500.
    const int limitX = (int(k * float(display->imageWidth)) + w) / 2 - std::min(w / 2, 30);
    const int limitY = (int(k * float(display->imageHeight)) + h) / 2 - std::min(h / 2, 30);
    offsetX_ = std::clamp(offsetX_, -limitX, std::max(limitX, -limitX));
    offsetY_ = std::clamp(offsetY_, -limitY, std::max(limitY, -limitY));
    // The scroll bars describe where the view is over the image, the opposite of the image's
    // offset, hence the signs.
    scrollUpdate(float(-offsetX_), float(-offsetY_), float(display->imageWidth) * zoom * 0.5f,
                 float(display->imageHeight) * zoom * 0.5f);
}

// The first pair is the view's centre relative to the image's centre, the second the image's half
// extents.
void RenderingComponent::scrollUpdate(float cx, float cy, float ex, float ey) {
    const int t = barThickness();
    const float w = float(getWidth()), h = float(getHeight());
    bool horizontal = false, vertical = false;
    if (!(fitLock && zoom == 1.0f)) {
        horizontal = 2.0f * ex > w;
        vertical = 2.0f * ey > h;
        // A bar takes its thickness from the other axis and can force the other bar. With a view
        // of 1000 x 800, bars of 10 and an image of 995 x 900, the height needs the vertical bar,
        // and 995 no longer fits in the remaining 990.
        if (vertical && 2.0f * ex > w - float(t))
            horizontal = true;
        else if (2.0f * ex > w && 2.0f * ey > h - float(t))
            vertical = true;
    }
    // The flags must change before resized(), which lays out by them and comes back here through
    // clampOffsets. That inner call finds the flags settled and sets the ranges, which ends the
    // recursion and makes the return right.
    if (horizontal != horizontalBarVisible || vertical != verticalBarVisible) {
        horizontalBarVisible = horizontal;
        verticalBarVisible = vertical;
        resized();
        horizontalBar.setVisible(horizontal);
        verticalBar.setVisible(vertical);
        return;
    }
    if (horizontalBarVisible) {
        const double v = double(w) - (verticalBarVisible ? t : 0);
        // The limits cover both the image and the visible range, as the view may be panned past
        // the image's edge. They are set first because the bar confines its current range to them,
        // and silently so that scrollBarMoved doesn't write the offsets back.
        horizontalBar.setRangeLimits(std::min(double(cx) - v / 2, double(-ex)), std::max(double(cx) + v / 2, double(ex)),
                                     juce::dontSendNotification);
        horizontalBar.setCurrentRange(double(cx) - v / 2, v, juce::dontSendNotification);
    }
    if (verticalBarVisible) {
        const double v = double(h) - (horizontalBarVisible ? t : 0);
        verticalBar.setRangeLimits(std::min(double(cy) - v / 2, double(-ey)), std::max(double(cy) + v / 2, double(ey)),
                                   juce::dontSendNotification);
        verticalBar.setCurrentRange(double(cy) - v / 2, v, juce::dontSendNotification);
    }
}

void RenderingComponent::resized() {
    const int t = barThickness();
    const int w = getWidth(), h = getHeight();
    if (horizontalBarVisible) horizontalBar.setBounds(0, h - t, w - t, t);
    if (verticalBarVisible) verticalBar.setBounds(w - t, 0, t, h - t);
    // The display keeps at least one unit in each direction when the view is no larger than a bar.
    const int displayWidth = w <= t ? 1 : (verticalBarVisible ? w - t : w);
    const int displayHeight = h <= t ? 1 : (horizontalBarVisible ? h - t : h);
    display->setBounds(0, 0, displayWidth, displayHeight);
    clampOffsets();
}

// The reverse of scrollUpdate: a range starting at -300 with 1000 visible has its centre at 200,
// so the offset becomes -200.
void RenderingComponent::scrollBarMoved(juce::ScrollBar* bar, double r) {
    const double visible = bar->getCurrentRangeSize();
    const double centre = r + visible / 2;
    double e = 0;
    if (bar == &horizontalBar) {
        offsetX_ = -int(std::trunc(centre));
        e = double(display->imageWidth) * zoom * 0.5;
    } else if (bar == &verticalBar) {
        offsetY_ = -int(std::trunc(centre));
        e = double(display->imageHeight) * zoom * 0.5;
    } else {
        return;
    }
    display->repaint();
    // The limits shrink back towards the image's extent, never cutting the visible range.
    const juce::Range<double> limits = bar->getRangeLimit();
    // With an extent of 800, limits starting at -1000 and a new range from -600 to 400, the lower
    // limit moves up to -800.
    if (-e > limits.getStart() || limits.getEnd() > e)
        bar->setRangeLimits(std::min(r, -e), std::max(e, r + visible), juce::dontSendNotification);
}

// ---- render events ----

void RenderingComponent::handleRenderStart() {
    // Without a peer the 3D mouse isn't taken yet; parentHierarchyChanged does it once the view
    // has one.
    if (getPeer() != nullptr) handNavigatorTo(this);
    handleNewImage();
}

void RenderingComponent::handleRenderStop() {
    handNavigatorTo(nullptr);
    handleNewImage();
}

void RenderingComponent::handleNewImage() {
    // The flag must be up before the repaint, because the painting can happen inside this very
    // call.
    display->imagePending = true;
    display->repaint();
    // The refresh runs inside this event, so the image follows the render without waiting for the next frame.
    if (juce::ComponentPeer* peer = display->getPeer()) peer->performAnyPendingRepaintsNow();
}

void RenderingComponent::parentHierarchyChanged() {
    // Outside a render nothing is handed over here, as handleRenderStart does that.
    if (renderTarget.isRendering()) handNavigatorTo(getPeer() != nullptr ? this : nullptr);
}

// The gestures are in RenderingComponentGestures.cpp.
void RenderingComponent::handleAsyncMessage(void*) {}

}  // namespace Veltra
