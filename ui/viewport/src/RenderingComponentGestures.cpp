// The render view's input: camera and image navigation from mouse and wheel by the user's bindings, the 3D
// mouse, the lassos for the film and render regions, and the picks of materials, objects, focus, white balance
// and camera target.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/ApplicationUndoHistory.h"
#include "app/ProjectActions.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NodePinInfo.h"
#include "services/StatusBar.h"
#include "nodes/UndoHistory.h"
#include "nodetypes/cameras/CameraNavigator.h"
#include "render/target/PickResult.h"
#include "render/target/RenderTarget.h"
#include "widgets/ViewportModifier.h"
#include "viewport/RenderingComponent.h"

namespace Veltra {

namespace {

// Pin writes of the gestures: recorded and evaluated, with or without the update notification.
constexpr int kEvaluateQuietly = 3, kEvaluateAndNotify = 4;

// Missing preferences read as 0, a button value that no binding matches, so mouse gestures then do
// nothing.
int32_t gesturePreferenceInt(AttributeId id) {
    Node* preferences = veltraApp.localPreferences();
    return preferences != nullptr ? preferences->getAttributeValue<int32_t>(id) : 0;
}
float gesturePreferenceFloat(AttributeId id) {
    Node* preferences = veltraApp.localPreferences();
    return preferences != nullptr ? preferences->getAttributeValue<float>(id) : 0.0f;
}
bool gesturePreferenceBool(AttributeId id) {
    Node* preferences = veltraApp.localPreferences();
    return preferences != nullptr && preferences->getAttributeValue<bool>(id);
}

// The camera speed-up factor when its modifier is held, else 1.
float gestureMultiplier(const juce::ModifierKeys& modifiers) {
    // Values 2 to 5 name a modifier key. Any other value, or a key that isn't held, leaves the
    // movement unscaled.
    const int32_t key = gesturePreferenceInt(A_CAM_MULTIPLIER_MOD_KEY);
    if (key < 2 || key > 5 || !viewportModifier(modifiers, key)) return 1.0f;
    return gesturePreferenceFloat(A_CAM_MOD_KEY_MULTIPLIER);
}

// The three preference ids that describe one gesture. navigate scores the first two against the
// event and reads the third as a sign.
struct GestureBinding {
    AttributeId button, modifier, invert;
};
constexpr GestureBinding kOrbitBinding{A_CAM_ORBIT_MOUSE_BUTTON, A_CAM_ORBIT_MOD_KEY, A_CAM_ORBIT_INVERT_FLAG};
constexpr GestureBinding kMoveBinding{A_CAM_MOVE_MOUSE_BUTTON, A_CAM_MOVE_MOD_KEY, A_CAM_MOVE_INVERT_FLAG};
constexpr GestureBinding kDollyBinding{A_CAM_DOLLY_MOUSE_BUTTON, A_CAM_DOLLY_MOD_KEY, A_CAM_DOLLY_INVERT_FLAG};
constexpr GestureBinding kRotateBinding{A_CAM_ROTATE_MOUSE_BUTTON, A_CAM_ROTATE_MOD_KEY, A_CAM_ROTATE_INVERT_FLAG};
constexpr GestureBinding kRollBinding{A_CAM_ROLL_MOUSE_BUTTON, A_CAM_ROLL_MOD_KEY, A_CAM_ROLL_INVERT_FLAG};
// The two image gestures need no camera, so they keep working while the controls are locked or the
// render is paused.
constexpr GestureBinding kPanBinding{A_IMAGE_PAN_MOUSE_BUTTON, A_IMAGE_PAN_MOD_KEY, A_IMAGE_PAN_INVERT_FLAG};
constexpr GestureBinding kZoomBinding{A_IMAGE_ZOOM_MOUSE_BUTTON, A_IMAGE_ZOOM_MOD_KEY, A_IMAGE_ZOOM_INVERT_FLAG};

// A camera step of one gesture: merged with its predecessors of the same key within the window (0: until the
// merging ends). A plain history gets a plain transaction.
void beginCameraStep(const void* component, int milliseconds, int key) {
    // Each call needs a matching endCameraStep. A missing history fails both tests and the step
    // runs without undo.
    UndoHistory* undo = AppServices::undoHistory();
    if (auto* history = dynamic_cast<ApplicationUndoHistory*>(undo))
        history->beginMergedTransaction(component, milliseconds, key);
    else if (undo != nullptr)
        undo->beginTransaction();
}
void endCameraStep() {
    if (UndoHistory* undo = AppServices::undoHistory()) undo->endTransaction();
}
void endGestureMerging() {
    // A plain history fails the cast, and having no merging it has nothing to end.
    if (auto* history = dynamic_cast<ApplicationUndoHistory*>(AppServices::undoHistory())) history->endMerging();
}

// A pick's transaction around one edit.
class PickTransaction {
public:
    // The history is looked up once and kept, so the transaction ends on the object it began on,
    // also when the edit returns early.
    PickTransaction() : undo_(AppServices::undoHistory()) {
        if (undo_ != nullptr) undo_->beginTransaction();
    }
    ~PickTransaction() {
        if (undo_ != nullptr) undo_->endTransaction();
    }
    // A copy would end the same transaction a second time.
    PickTransaction(const PickTransaction&) = delete;
    PickTransaction& operator=(const PickTransaction&) = delete;

private:
    UndoHistory* undo_;
};

// Counterpart of the quiet pin writes: several pins can be written first and announced together.
void notifyGestureUpdate() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->notifyUpdate();
}

Vec3<float> pickHitPosition(const PickResult& hit) {
    Vec3<float> position;
    // The position starts at the fifth element of the hit data; memcpy takes the bytes without
    // reading the array through a vector type.
    std::memcpy(&position, hit.hit + 4, sizeof(position));
    return position;
}

// Negative coordinates become 0, since converting -1 directly would give 4294967295.
Vec2<unsigned int> unsignedPixel(juce::Point<int> p) { return {unsigned(std::max(p.x, 0)), unsigned(std::max(p.y, 0))}; }

}  // namespace

// The view listens to its nested children as well, so events from the scroll bars must be turned
// away here.
bool RenderingComponent::isDisplayEvent(const juce::MouseEvent& event) const {
    return event.eventComponent == display.get() && display->isEnabled() && isEnabled();
}

// ---- bindings ----

int RenderingComponent::bindingScore(const juce::ModifierKeys& modifiers, AttributeId buttonAttribute,
                                     AttributeId modifierAttribute, bool wheel) {
    // The result is 0 for no match, 1 for a binding that asks for no modifier and 2 for one whose
    // modifier is held. If the left button orbits without a modifier and pans with one, holding it
    // gives orbit 1 and pan 2, so the more specific binding wins.
    const int32_t button = gesturePreferenceInt(buttonAttribute);
    const int32_t modifier = gesturePreferenceInt(modifierAttribute);
    int score = 0;
    if (modifier < 0 || modifier > 5) return 0;
    // Modifier values 0 and 1 ask for nothing, and keys held in addition don't count against such
    // a binding.
    if (modifier >= 2) {
        if (!viewportModifier(modifiers, modifier)) return 0;
        score = 2;
    } else {
        score = 1;
    }
    // Button values 4 to 7 accept the wheel. Of these, 5, 6 and 7 also match the middle, right and
    // left button in the switch below, while 4 is for the wheel alone.
    if (wheel && button >= 4 && button <= 7) return score;
    switch (button) {
    case 1:
    case 7: return modifiers.isLeftButtonDown() ? score : 0;
    case 2:
    case 5: return modifiers.isMiddleButtonDown() ? score : 0;
    case 3:
    case 6: return modifiers.isRightButtonDown() ? score : 0;
    default: return 0;
    }
}

// ---- navigation ----

void RenderingComponent::navigate(bool wheel, const juce::ModifierKeys& modifiers, juce::Point<float> point,
                                  juce::Point<float> delta) {
    // The factor scales the movement before any gesture is chosen, so image panning and zooming
    // speed up with the camera gestures.
    delta *= gestureMultiplier(modifiers);
    auto score = [&](const GestureBinding& b) { return bindingScore(modifiers, b.button, b.modifier, wheel); };
    auto inverted = [](const GestureBinding& b) { return gesturePreferenceBool(b.invert); };
    const int orbit = score(kOrbitBinding), move = score(kMoveBinding), dolly = score(kDollyBinding);
    const int rotate = score(kRotateBinding), roll = score(kRollBinding);
    const int pan = score(kPanBinding), zoomScore = score(kZoomBinding);
    // The trailing 1 keeps best above zero; otherwise, with no binding matching, every score of 0
    // would equal best and the orbit would run.
    const int best = std::max({orbit, move, dolly, rotate, roll, pan, zoomScore, 1});
    // Wheel steps are separate events and merge into one undo step within 1000 ms. A drag uses 0
    // and merges until mouseUp calls endGestureMerging.
    const int window = wheel ? 1000 : 0;
    const float dx = delta.x, dy = delta.y;

    // On equal scores the order of these branches decides, and the camera gestures come before the
    // image's. Without a navigator the block is skipped, so a camera binding with the top score
    // has no effect.
    if (RefPtr<CameraNavigator> navigator = cameraNavigator()) {
        bool done = true;
        if (orbit == best) {
            const float f = inverted(kOrbitBinding) ? 0.00349066f : -0.00349066f;
            beginCameraStep(this, window, 1);
            navigator->orbit(dx * f, dy * f);
            endCameraStep();
        } else if (move == best) {
            const float w = float(display->imageWidth);
            // Without an image there is no width to divide by. The gesture still counts as
            // handled, so the image branches don't run.
            if (w > 0.0f) {
                // Dividing by the image's width on screen makes the pan independent of the zoom. A
                // drag of 400 across an image 800 wide at scale 1 gives 0.365, and so does a drag
                // of 800 at scale 2.
                const float f = (inverted(kMoveBinding) ? -0.73f : 0.73f) / (viewScale() * w);
                beginCameraStep(this, window, 2);
                navigator->pan(-dx * f, dy * f);
                endCameraStep();
            }
        } else if (dolly == best) {
            const float y = inverted(kDollyBinding) ? -dy : dy;
            beginCameraStep(this, window, 3);
            navigator->zoom(y * 0.003f);
            endCameraStep();
        } else if (roll == best) {
            const float x = inverted(kRollBinding) ? -dx : dx;
            beginCameraStep(this, window, 3);
            navigator->turn(true, 0.0f, 0.0f, x * -0.001f);
            endCameraStep();
        } else if (rotate == best) {
            const bool flip = inverted(kRotateBinding);
            const float x = flip ? -dx : dx, y = flip ? -dy : dy;
            beginCameraStep(this, window, 3);
            navigator->turn(true, y * 0.002f, x * 0.002f, 0.0f);
            endCameraStep();
        } else {
            // No camera gesture had the best score, so the event goes on to the image's pan and
            // zoom.
            done = false;
        }
        if (done) return;
    }
    if (pan == best) {
        const bool flip = inverted(kPanBinding);
        panImage(flip ? -dx : dx, flip ? -dy : dy);
    } else if (zoomScore == best) {
        zoomAt(point.x, point.y, inverted(kZoomBinding) ? -dy : dy);
    }
}

void RenderingComponent::panImage(float dx, float dy) {
    // Adding 0.5 and rounding down goes to the nearest integer with halves upwards: 2.5 becomes 3
    // and -2.5 becomes -2.
    offsetX_ += int(std::floor(dx + 0.5f));
    offsetY_ += int(std::floor(dy + 0.5f));
    clampOffsets();
    display->repaint();
}

// Small movements are summed until they pass a threshold, then the zoom changes by a factor of two
// around the given point. Movements in opposite directions cancel out in the sum.
void RenderingComponent::zoomAt(float px, float py, float amount) {
    const juce::Time now = juce::Time::getCurrentTime();
    // After more than a second without zooming the threshold falls to 2, so a new gesture responds
    // quickly; later steps need more than 10. With events of 5 the first one zooms at once and the
    // next step takes three, as 10 itself isn't enough.
    if ((now - lastZoomTime).inMilliseconds() > 1000) {
        zoomAccumulator = 0.0f;
        zoomThreshold = 2.0f;
    }
    zoomAccumulator += amount;
    lastZoomTime = now;
    if (std::abs(zoomAccumulator) <= zoomThreshold) return;
    zoomAccumulator = 0.0f;
    zoomThreshold = 10.0f;

    const double z = zoom, k = viewScale();
    const double hw = double(display->imageWidth) * 0.5 * k, hh = double(display->imageHeight) * 0.5 * k;
    const double dw = display->getWidth(), dh = display->getHeight();
    const double cx = offsetX_ + dw * 0.5, cy = offsetY_ + dh * 0.5;
    const double left = std::floor(cx + 0.75 - hw), right = std::floor(cx + 0.75 + hw);
    const double top = std::floor(cy + 0.75 - hh), bottom = std::floor(cy + 0.75 + hh);
    // The fixed point is confined to the image's rectangle on screen, so a pointer beside the
    // image zooms around the nearest edge and doesn't drive the image away.
    const double qx = std::min(right, std::max(left, double(px) + 0.5));
    const double qy = std::min(bottom, std::max(top, double(py) + 0.5));
    double next = z;
    // The sign of amount is that of the whole sum here, because the sum was still within the
    // threshold before it was added. Positive halves the zoom, negative doubles it.
    if (amount > 0.0f) {
        // The zoom is tested before the step and stops at 1/32 and 32, or at 1 as the lower end
        // under the fit lock.
        if (z > (fitLock ? 1.0 : 1.0 / 32.0)) next = z * 0.5;
    } else if (z < 32.0) {
        next = z * 2.0;
    }
    // Back at zoom 1 under the fit lock the image is centred again, whatever the pointer's
    // position.
    if (fitLock && next == 1.0) {
        setZoomAndOffset(float(next), 0, 0);
        return;
    }
    // The centre moves away from the fixed point by the zoom's ratio. With a display 1000 wide,
    // offset 0, the point at 600 and a ratio of 2, the centre goes from 500 to 400 and the offset
    // to -100. At a zoom limit the ratio is 1 and the offset stays as it was.
    const double r = next / z;
    setZoomAndOffset(float(next), int(std::floor((cx - qx) * r + qx + 0.5 - dw * 0.5)),
                     int(std::floor((cy - qy) * r + qy + 0.5 - dh * 0.5)));
}

// ---- mouse ----

void RenderingComponent::mouseMove(const juce::MouseEvent& event) {
    if (event.eventComponent != display.get()) return;
    // Drags measure their movement from this position and clickPick takes its pixel from it.
    lastMouseX = int32_t(std::lround(event.position.x));
    lastMouseY = int32_t(std::lround(event.position.y));
}

static bool gestureHasKeyModifier(const juce::ModifierKeys& m) {
    return m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown();
}

void RenderingComponent::mouseDown(const juce::MouseEvent& event) {
    if (!isDisplayEvent(event)) return;
    const bool lassoMode = interactionMode == FILM_REGION_LASSO || interactionMode == RENDER_REGION_LASSO;
    // With a key modifier held the press isn't a lasso and falls through to navigation, so the
    // camera can be moved in the lasso modes too.
    if (lassoMode && event.mods.isLeftButtonDown() && !gestureHasKeyModifier(event.mods)) {
        lassoEnd = viewToImagePixel(event.position, true);
        // If a lasso is already active, its start stays and the press moves only its end.
        if (!lassoActive) {
            lassoActive = true;
            lassoStart = lassoEnd;
        }
        display->repaint();
        return;
    }
    // In the modes other than NAVIGATE a press may turn out to be a click, so navigation waits
    // until the pointer has really moved.
    pressPending = interactionMode != NAVIGATE;
    pressPosition = event.position;
    lastMouseX = int32_t(std::lround(event.position.x));
    lastMouseY = int32_t(std::lround(event.position.y));
}

void RenderingComponent::mouseDrag(const juce::MouseEvent& event) {
    if (!isDisplayEvent(event)) return;
    const bool lassoMode = interactionMode == FILM_REGION_LASSO || interactionMode == RENDER_REGION_LASSO;
    // Once a lasso is active, pressing a modifier no longer interrupts it; without one, a modifier
    // sends the drag to navigation.
    if (lassoMode && event.mods.isLeftButtonDown() && (!gestureHasKeyModifier(event.mods) || lassoActive)) {
        lassoEnd = viewToImagePixel(event.position, true);
        if (!lassoActive) {
            lassoActive = true;
            lassoStart = lassoEnd;
        }
        display->repaint();
        return;
    }
    // The difference has to be taken before the last position is overwritten.
    const juce::Point<float> delta(event.position.x - float(lastMouseX), event.position.y - float(lastMouseY));
    lastMouseX = int32_t(std::lround(event.position.x));
    lastMouseY = int32_t(std::lround(event.position.y));
    // Movement of up to one unit on both axes still counts as a click. A press at 100 dragged to
    // 101 stays pending; at 102 navigation begins, with a step of 1 because the last position was
    // updated meanwhile.
    if (pressPending) {
        if (std::abs(event.position.x - pressPosition.x) <= 1.0f && std::abs(event.position.y - pressPosition.y) <= 1.0f)
            return;
        pressPending = false;
    }
    // The press position is passed on as the point, so a zoom by dragging stays anchored where it
    // began.
    navigate(false, event.mods, pressPosition, delta);
}

void RenderingComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) {
    if (event.eventComponent != display.get()) return;
    const juce::Time start = juce::Time::getCurrentTime();
    // The factor brings wheel steps to the size of drag distances and turns the sign: a deltaY of
    // 0.1 becomes -5, which zooms in unless inverted.
    navigate(true, event.mods, event.position, {-50.0f * wheel.deltaX, -50.0f * wheel.deltaY});
    // This replaces the time zoomAt may have stored, so the time spent on the event counts towards
    // the pause of one second. It is also set when the wheel drove another gesture.
    lastZoomTime = start;
}

void RenderingComponent::mouseUp(const juce::MouseEvent& event) {
    if (!isDisplayEvent(event)) return;
    // The lasso comes first, as its release would otherwise be taken for a drag or a pick.
    if (lassoActive) {
        finishLasso(event);
        return;
    }
    // A drag that never left the click tolerance still has pressPending set and goes on to
    // clickPick.
    if (event.mouseWasDraggedSinceMouseDown() && !pressPending) {
        endGestureMerging();
        return;
    }
    clickPick(event);
}

void RenderingComponent::finishLasso(const juce::MouseEvent& event) {
    lassoEnd = viewToImagePixel(event.position, true);
    if (renderTarget.isRendering()) {
        juce::Point<int> min, max;
        int feather = 0;
        // The rectangle is empty unless lassoActive is still set, which is why that flag is
        // cleared only at the end.
        lassoRectangle(min, max, feather);
        // A lasso of a single pixel is a click and resets the region.
        const bool single = min == max;
        if (interactionMode == FILM_REGION_LASSO) {
            // While locked or paused there is no node, and the lasso ends without a change to the
            // film region.
            if (Node* film = filmSettingsNodeIfUnlocked()) {
                NodePin* offsetPin = film->pin(P_REGION_OFFSET);
                NodePin* sizePin = film->pin(P_REGION_SIZE);
                Vec2<int> start{0, 0}, size{0, 0};
                if (single) {
                    // The reset takes the size from the pin's defaults and the offset 0,0; without
                    // integer info the size stays 0,0.
                    if (sizePin != nullptr && sizePin->info().intInfo != nullptr)
                        size = {sizePin->info().intInfo->defaultValue[0], sizePin->info().intInfo->defaultValue[1]};
                } else {
                    // Corner pixels are inclusive, as in the render region.
                    start = {min.x, min.y};
                    size = {max.x - min.x + 1, max.y - min.y + 1};
                }
                // A film region with a real size switches the render region off before the pins
                // change.
                if (size.x > 0 && size.y > 0) renderTarget.setRenderRegion(false, {0, 0}, {0, 0}, 0);
                // Offset and size share one transaction, so a single undo restores both. It closes
                // before notifyGestureUpdate announces the two quiet writes.
                PickTransaction transaction;
                if (offsetPin != nullptr) offsetPin->setInt2(start, kEvaluateQuietly, true);
                if (sizePin != nullptr) sizePin->setInt2(size, kEvaluateQuietly, true);
            }
        } else if (interactionMode == RENDER_REGION_LASSO) {
            // This region goes to the render target and not into pins, so no transaction is
            // opened. Both corners are inclusive and the feather applies here alone.
            if (single)
                renderTarget.setRenderRegion(false, {0, 0}, {0, 0}, 0);
            else
                renderTarget.setRenderRegion(true, unsignedPixel(min), unsignedPixel(max), uint32_t(feather));
        }
    }
    notifyGestureUpdate();
    lassoActive = false;
    display->repaint();
}

void RenderingComponent::clickPick(const juce::MouseEvent& event) {
    // The pixel comes from the last recorded press or drag position, not from the release, and
    // isn't clamped, so that a click beside the image is dropped below.
    const juce::Point<int> pixel = viewToImagePixel({float(lastMouseX), float(lastMouseY)}, false);
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= int(display->imageWidth) || pixel.y >= int(display->imageHeight))
        return;
    // The alternative click makes pickAt offer a menu of the hits instead of taking the first.
    const bool alternative = event.mods.isCtrlDown() || event.mods.isRightButtonDown() || event.mods.isPopupMenu();
    switch (interactionMode) {
    // Material and object picks change the selection, not pins, so they need neither a transaction
    // nor unlocked controls.
    case MATERIAL_PICK: pickMaterialOrObject(pixel, false, alternative); break;
    case OBJECT_PICK: pickMaterialOrObject(pixel, true, alternative); break;
    case FOCUS_PICK:
        if (!controlsLocked) {
            PickTransaction transaction;
            pickFocus(pixel, alternative);
        }
        break;
    case WHITE_BALANCE_PICK: {
        PickTransaction transaction;
        pickWhiteBalance(pixel);
        break;
    }
    case TARGET_PICK:
        if (!controlsLocked) {
            PickTransaction transaction;
            pickTarget(pixel, alternative);
        }
        break;
    default: break;
    }
}

// ---- picks ----

bool RenderingComponent::pickAt(juce::Point<int> pixel, bool objects, bool alternative, bool uniquePins,
                                bool selectPreviewMaterial, PickResult& hit) {
    if (!renderTarget.isRendering()) return false;
    std::vector<PickResult> hits;
    if (!renderTarget.pick(unsignedPixel(pixel), objects, uniquePins, selectPreviewMaterial, hits) || hits.empty())
        return false;
    // The first hit is the result for a plain click and also when no hit can be listed in the
    // menu.
    hit = hits.front();
    if (!alternative) return true;
    juce::PopupMenu menu;
    int listed = 0;
    // Item ids are the index plus one, because 0 means that the menu was dismissed. Skipped hits
    // leave gaps: with hits 0 and 2 listed the ids are 1 and 3, and choosing 3 leads back to hit
    // 2.
    for (size_t i = 0; i < hits.size(); ++i) {
        std::string text;
        if (hits[i].pin != nullptr) {
            const char* label = hits[i].pin->label();
            text = label != nullptr && *label != 0 ? label : hits[i].pin->node().name();
        } else if (hits[i].node != nullptr) {
            text = hits[i].node->name();
        } else {
            continue;
        }
        menu.addItem(int(i) + 1, juce::String::fromUTF8(text.c_str()));
        ++listed;
    }
    if (listed == 0) return true;
    const int chosen = menu.showMenu(juce::PopupMenu::Options().withTargetComponent(display.get())
                                         .withTargetScreenArea(juce::Rectangle<int>(
                                             display->localPointToGlobal(juce::Point<int>(lastMouseX, lastMouseY)),
                                             display->localPointToGlobal(juce::Point<int>(lastMouseX + 1, lastMouseY + 1)))));
    // On a dismissed menu hit already holds the first result, so callers must go by the return
    // value.
    if (chosen <= 0 || size_t(chosen) > hits.size()) return false;
    hit = hits[size_t(chosen) - 1];
    return true;
}

// A pin is returned only when the hit has one; a hit on a node is selected but returns null, which
// itemDropped takes as nowhere to drop.
NodePin* RenderingComponent::pickMaterialOrObject(juce::Point<int> pixel, bool objects, bool alternative) {
    PickResult hit;
    if (!pickAt(pixel, objects, alternative, true, true, hit)) return nullptr;
    ChangeManager* changes = AppServices::changeManager();
    if (hit.pin != nullptr) {
        // The walk goes through input linkers to their first pin, so the selection and a drop
        // reach the pin at the head of the chain. A linker without pins ends it.
        NodePin* pin = hit.pin;
        while (pin->node().isInputLinker() && pin->node().pinCount() > 0) pin = pin->node().pinIx(0);
        if (changes != nullptr) {
            changes->clearSelection();
            changes->selectPin(pin, true);
        }
        return pin;
    }
    if (hit.node != nullptr) {
        NodeItem* item = hit.node;
        // The selection climbs out of graphs that can't be inspected and stops at the item whose
        // owning graph can be, or that has no owning graph.
        while (item->owner() != nullptr) {
            NodeGraph* graph = item->owner()->asGraph();
            if (graph == nullptr || graph->isInspectable()) break;
            item = graph;
        }
        if (changes != nullptr) {
            changes->clearSelection();
            changes->selectItem(item, false, true);
        }
    }
    return nullptr;
}

void RenderingComponent::pickFocus(juce::Point<int> pixel, bool alternative) {
    // The pin is looked up before the pick, so an alternative click shows no menu when there is
    // nothing to write.
    Node* camera = cameraNodeIfUnlocked();
    NodePin* focal = camera != nullptr ? camera->pin(P_FOCAL_DEPTH) : nullptr;
    if (focal == nullptr) return;
    PickResult hit;
    if (!pickAt(pixel, false, alternative, false, false, hit)) return;
    const float distance = hit.firstHitValue();
    // Written this way the test rejects NaN along with zero and negative distances.
    if (!(distance > 0.0f)) return;
    focal->setFloat(distance, kEvaluateQuietly, true);
    // Switching autofocus off belongs to the same transaction as the distance, which clickPick
    // opened, and both quiet writes are announced once below.
    if (NodePin* autofocus = camera->pin(P_AUTOFOCUS)) autofocus->setBool(false, kEvaluateQuietly, true);
    notifyGestureUpdate();
}

void RenderingComponent::pickWhiteBalance(juce::Point<int> pixel) {
    if (!renderTarget.isRendering()) return;
    Node* imager = renderTarget.imagerNode();
    NodePin* balance = imager != nullptr ? imager->pin(P_WHITE_BALANCE) : nullptr;
    if (balance == nullptr) return;
    Vec3<float> colour;
    // A failed pick leaves the pin as it was. This single write sends its own notification, so no
    // notifyGestureUpdate follows.
    if (renderTarget.pickWhitePoint(unsignedPixel(pixel), colour)) balance->setFloat3(colour, kEvaluateAndNotify, true);
}

void RenderingComponent::pickTarget(juce::Point<int> pixel, bool alternative) {
    Node* camera = cameraNodeIfUnlocked();
    NodePin* target = camera != nullptr ? camera->pin(P_TARGET) : nullptr;
    if (target == nullptr) return;
    PickResult hit;
    // Like the white balance, the target is one notifying write; a dismissed menu or a miss
    // changes nothing.
    if (pickAt(pixel, false, alternative, false, false, hit)) target->setFloat3(pickHitPosition(hit), kEvaluateAndNotify, true);
}

// ---- 3D mouse ----

void RenderingComponent::spaceNavigatorMoved(const SpaceNavigatorMotion& motion) {
    RefPtr<CameraNavigator> navigator = cameraNavigator();
    if (!navigator) return;
    // Without preferences the sensitivity is 0, so every movement below becomes zero.
    float m = gesturePreferenceFloat(A_SPACE_MOUSE_SENSITIVITY);
    if (gesturePreferenceBool(A_SPACE_MOUSE_INVERT)) m = -m;
    // The seventh component scales all six axes, together with the sensitivity and the modifier's
    // factor.
    m *= motion[6];
    // No mouse event comes with this motion, so the modifier keys are read directly from their
    // current state.
    m *= gestureMultiplier(juce::ModifierKeys::getCurrentModifiersRealtime());
    // Components 4 and 5 are swapped on the way into turn, while the three for move keep their
    // order.
    navigator->turn(false, motion[3] * 12.0f * m, motion[5] * 12.0f * m, motion[4] * 12.0f * m);
    navigator->move(motion[0] * 20.0f * m, motion[1] * 20.0f * m, motion[2] * 20.0f * m);
}

// ---- drops ----

bool RenderingComponent::isInterestedInDragSource(const SourceDetails& details) {
    return details.description.toString() == NodeDragSource::kNodeDescription;
}

void RenderingComponent::itemDropped(const SourceDetails& details) {
    if (details.description.toString() != NodeDragSource::kNodeDescription) return;
    // The drop position is relative to this view, while viewToImagePixel expects the display's
    // coordinates.
    const juce::Point<float> at = display->getLocalPoint(this, details.localPosition.toFloat());
    const juce::Point<int> pixel = viewToImagePixel(at, false);
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= int(display->imageWidth) || pixel.y >= int(display->imageHeight))
        return;
    // The plain pick avoids a menu during a drop; it also selects the pin that was hit.
    NodePin* pin = pickMaterialOrObject(pixel, false, false);
    if (pin == nullptr) return;
    // An item the pin owns comes before one it is merely connected to; an empty pin gives null.
    NodeItem* replaced = pin->ownedItem() != nullptr ? pin->ownedItem() : pin->source();
    Node* replacedNode = replaced != nullptr && replaced->isNode() ? static_cast<Node*>(replaced) : nullptr;
    // A linker isn't replaced by itself: the graph that owns it takes its place. If its owner
    // isn't a graph, replaced becomes null and the drop goes to the pin.
    if (replacedNode != nullptr && replacedNode->isLinker()) {
        NodeItemOwner* owner = replaced->owner();
        replaced = owner != nullptr ? owner->asGraph() : nullptr;
    }
    // The new item goes to the owner of the one it replaces, or into the pin itself if there is
    // none.
    NodeItemOwner* owner = replaced != nullptr ? replaced->owner() : pin;
    NodeItem* created = nullptr;
    {
        // The inner block ends the transaction before the status message is put together.
        PickTransaction transaction;
        created = NodeDragSource::dropItem(NodeDragSource::current(), owner, replaced, pin, {0.0f, 0.0f});
    }
    const char* label = pin->label();
    const std::string pinLabel = label != nullptr ? label : "";
    if (StatusBarComponent* bar = AppServices::statusBar()) {
        if (created != nullptr)
            bar->showMessage("Dropped " + created->name() + " on material input " + pinLabel + ".", 5000);
        else
            bar->showMessage("Can't drop this item on material input " + pinLabel + ".", 5000);
    }
}

}  // namespace Veltra
