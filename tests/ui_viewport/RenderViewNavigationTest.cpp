// The render view's gestures with real mouse and wheel events: the navigation bindings from the preferences,
// camera drags and wheel turns as undo steps, the image pan when the controls are locked, and the image zoom's
// thresholds, limits and fixed point, on a live render of the bundled Cornell box (64 x 64, the CPU device).
#include <cmath>
#include <filesystem>
#include <tuple>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/ApplicationUndoHistory.h"
#include "app/ProjectActions.h"
#include "app/VeltraApp.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "services/StatusBar.h"
#include "nodetypes/cameras/CameraNavigator.h"
#include "render/target/PickResult.h"
#include "render/target/RenderTarget.h"
#include "testsupport/LogCapture.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/RenderingComponent.h"

namespace {

using namespace Veltra;

const std::filesystem::path kNavigationScene =
    std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls";
constexpr int kNavigationSide = 64;
constexpr int kNavigationView = 200;

// The application's start-up inside a window test.
struct NavigationStartup : startuptest::StartupTest {
    void TestBody() override {}
    using StartupTest::error;
    using StartupTest::factory;
    using StartupTest::start;
};

// Every navigation binding off (button 0), then the ones a test names.
void clearNavigationBindings() {
    Node* preferences = veltraApp.localPreferences();
    for (AttributeId id : {A_CAM_ORBIT_MOUSE_BUTTON, A_CAM_MOVE_MOUSE_BUTTON, A_CAM_DOLLY_MOUSE_BUTTON,
                           A_CAM_ROTATE_MOUSE_BUTTON, A_CAM_ROLL_MOUSE_BUTTON, A_IMAGE_PAN_MOUSE_BUTTON,
                           A_IMAGE_ZOOM_MOUSE_BUTTON})
        preferences->setAttributeValue(id, int32_t(0));
    for (AttributeId id : {A_CAM_ORBIT_INVERT_FLAG, A_CAM_MOVE_INVERT_FLAG, A_CAM_DOLLY_INVERT_FLAG,
                           A_CAM_ROTATE_INVERT_FLAG, A_CAM_ROLL_INVERT_FLAG, A_IMAGE_PAN_INVERT_FLAG,
                           A_IMAGE_ZOOM_INVERT_FLAG})
        preferences->setAttributeValue(id, false);
    preferences->setAttributeValue(A_CAM_MULTIPLIER_MOD_KEY, int32_t(0));
}

void bindNavigation(AttributeId button, int32_t buttonValue, AttributeId modifier, int32_t modifierValue) {
    veltraApp.localPreferences()->setAttributeValue(button, buttonValue);
    veltraApp.localPreferences()->setAttributeValue(modifier, modifierValue);
}

// The binding scores without a window: only the preferences matter.
class NavigationBindings : public startuptest::StartupTest {};

TEST_F(NavigationBindings, TheScoreWeighsTheButtonAndTheModifierOfTheEvent) {
    ASSERT_TRUE(start({})) << error;
    clearNavigationBindings();
    using M = juce::ModifierKeys;
    const M left(M::leftButtonModifier), leftShift(M::leftButtonModifier | M::shiftModifier);
    const M middle(M::middleButtonModifier), right(M::rightButtonModifier), none;
    const M leftCtrl(M::leftButtonModifier | M::ctrlModifier), leftAlt(M::leftButtonModifier | M::altModifier);
    struct Case {
        const char* what;
        int32_t button, modifier;
        M mods;
        bool wheel;
        int score;
    };
    const Case cases[] = {
        {"NONE on LMB with shift", 1, 1, leftShift, false, 1},
        {"SHIFT on LMB with shift", 1, 2, leftShift, false, 2},
        {"NONE on LMB without shift", 1, 1, left, false, 1},
        {"SHIFT on LMB without shift", 1, 2, left, false, 0},
        {"NULL scores like NONE", 1, 0, left, false, 1},
        {"LMB needs the left button", 1, 1, middle, false, 0},
        {"MMB with the middle button", 2, 1, middle, false, 1},
        {"RMB with the right button", 3, 1, right, false, 1},
        {"WHEEL_AND_LMB on a drag needs the left button", 7, 1, left, false, 1},
        {"WHEEL on a drag matches nothing", 4, 1, left, false, 0},
        {"WHEEL on a wheel event without buttons", 4, 1, none, true, 1},
        {"WHEEL_AND_RMB on a wheel event whatever the buttons", 6, 1, none, true, 1},
        {"LMB on a wheel event needs the left button", 1, 1, none, true, 0},
        {"LMB on a wheel event with the left button", 1, 1, left, true, 1},
        {"button 8 matches nothing", 8, 1, left, false, 0},
        {"modifier 6 scores 0", 1, 6, leftShift, false, 0},
        {"CTRL matches control", 1, 3, leftCtrl, false, 2},
        {"CTRL is not Alt", 1, 3, leftAlt, false, 0},
        {"CMD_WIN matches Alt", 1, 5, leftAlt, false, 2},
        {"CMD_WIN is not control", 1, 5, leftCtrl, false, 0},
        {"ALT matches Alt", 1, 4, leftAlt, false, 2},
    };
    for (const Case& c : cases) {
        bindNavigation(A_CAM_ORBIT_MOUSE_BUTTON, c.button, A_CAM_ORBIT_MOD_KEY, c.modifier);
        EXPECT_EQ(RenderingComponent::bindingScore(c.mods, A_CAM_ORBIT_MOUSE_BUTTON, A_CAM_ORBIT_MOD_KEY, c.wheel),
                  c.score)
            << c.what;
    }
}

// Answers the menu a right click opens once it is the modal component: the arrow key down to the entry and
// return, or dismissed for entry 0. It looks on a timer of its own, which stops when it goes out of scope.
class MenuAnswer : private juce::Timer {
public:
    explicit MenuAnswer(int entry) : entry_(entry) { startTimer(20); }
    ~MenuAnswer() override { stopTimer(); }
    // The visible items of the menu it answered; -1 before one showed.
    int menuItems() const { return menuItems_; }

private:
    void timerCallback() override {
        juce::Component* menu = juce::Component::getCurrentlyModalComponent();
        if (menu == nullptr) return;
        stopTimer();
        menuItems_ = 0;
        for (juce::Component* child : menu->getChildren()) menuItems_ += child->isVisible() ? 1 : 0;
        if (entry_ == 0) {
            juce::PopupMenu::dismissAllActiveMenus();
            return;
        }
        for (int i = 0; i < entry_; ++i) menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    }

    int entry_;
    int menuItems_ = -1;
};

class RenderViewNavigation : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        app.factory.realDevices = true;
        ASSERT_TRUE(app.start({kNavigationScene.string(), "--target-node", "cornell", "--samples", "2",
                               "--film-width", std::to_string(kNavigationSide), "--film-height",
                               std::to_string(kNavigationSide)}))
            << app.error;
        clearNavigationBindings();
        view = std::make_unique<RenderingComponent>(*veltraApp.renderTarget);
        show(*view, kNavigationView, kNavigationView);
        ASSERT_TRUE(runLoopUntil([&] { return view->getDisplay().renderImage().isValid(); }, 300000))
            << "no image arrived";
        undo = ApplicationUndoHistory::current();
        ASSERT_NE(undo, nullptr);
    }
    void TearDown() override {
        GuiTest::TearDown();
        view.reset();
        veltraApp.shutdown();
    }

    Vec3<float> cameraPosition() const { return veltraApp.renderTarget->cameraNode()->pin(P_POSITION)->getFloat3(); }
    // Where an orbit of the camera puts it, found on the camera itself and taken back.
    Vec3<float> positionAfterOrbit(float yaw, float pitch) {
        Node* camera = veltraApp.renderTarget->cameraNode();
        const Vec3<float> before = cameraPosition();
        undo->beginTransaction();
        CameraNavigator::create(camera)->orbit(yaw, pitch);
        undo->endTransaction();
        const Vec3<float> after = cameraPosition();
        undo->undo();
        EXPECT_EQ(cameraPosition(), before);
        return after;
    }
    // The display point of an image pixel's centre (zoom 1, image centred).
    juce::Point<float> pixelPoint(int x, int y) {
        SimpleRenderComponent& display = view->getDisplay();
        return {float(display.getWidth() - kNavigationSide) / 2 + float(x) + 0.5f,
                float(display.getHeight() - kNavigationSide) / 2 + float(y) + 0.5f};
    }
    void clickPixel(int x, int y) {
        const juce::Point<float> p = pixelPoint(x, y);
        move(view->getDisplay(), p.x, p.y);
        click(view->getDisplay(), p.x, p.y);
    }
    Node* film() const { return veltraApp.renderTarget->filmSettingsNode(); }
    void leftDrag(float dx) {
        SimpleRenderComponent& display = view->getDisplay();
        const float c = float(display.getWidth()) / 2;
        move(display, c, c);
        press(display, c, c);
        drag(display, c + dx, c);
        release(display, c + dx, c);
    }

    NavigationStartup app;
    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<RenderingComponent> view;
    ApplicationUndoHistory* undo = nullptr;
};

TEST_F(RenderViewNavigation, ADragOrbitsTheCameraAsOneUndoStepOrPansTheLockedImage) {
    bindNavigation(A_CAM_ORBIT_MOUSE_BUTTON, 1, A_CAM_ORBIT_MOD_KEY, 1);
    bindNavigation(A_IMAGE_PAN_MOUSE_BUTTON, 1, A_IMAGE_PAN_MOD_KEY, 1);
    const Vec3<float> start = cameraPosition();
    const Vec3<float> expected = positionAfterOrbit(20 * -0.00349066f, 0);
    leftDrag(20);
    EXPECT_EQ(cameraPosition(), expected);
    EXPECT_NE(cameraPosition(), start);
    EXPECT_EQ(view->offsetX(), 0) << "the camera action wins over the image pan";
    screenshot("orbited");
    undo->undo();
    EXPECT_EQ(cameraPosition(), start) << "the drag is one undo step";
    EXPECT_FALSE(undo->canUndo());

    // Inverted, the orbit turns the other way.
    veltraApp.localPreferences()->setAttributeValue(A_CAM_ORBIT_INVERT_FLAG, true);
    const Vec3<float> inverted = positionAfterOrbit(20 * 0.00349066f, 0);
    leftDrag(20);
    EXPECT_EQ(cameraPosition(), inverted);
    undo->undo();

    // Locked, the same drag pans the image and leaves the camera.
    view->setControlsLocked(true);
    leftDrag(20);
    EXPECT_EQ(view->offsetX(), 20);
    EXPECT_EQ(cameraPosition(), start);
}

TEST_F(RenderViewNavigation, WheelStepsWithinASecondMergeIntoOneUndoStep) {
    bindNavigation(A_CAM_DOLLY_MOUSE_BUTTON, 4, A_CAM_DOLLY_MOD_KEY, 1);
    SimpleRenderComponent& display = view->getDisplay();
    const Vec3<float> start = cameraPosition();
    wheel(display, 100, 100, 0, 0.25f);
    const Vec3<float> first = cameraPosition();
    wheel(display, 100, 100, 0, 0.25f);
    const Vec3<float> merged = cameraPosition();
    EXPECT_NE(first, start);
    EXPECT_NE(merged, first);
    runLoopFor(1100);
    wheel(display, 100, 100, 0, 0.25f);
    EXPECT_NE(cameraPosition(), merged);
    undo->undo();
    EXPECT_EQ(cameraPosition(), merged) << "a turn after a second's pause is a step of its own";
    undo->undo();
    EXPECT_EQ(cameraPosition(), start) << "two turns within a second are one step";
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(RenderViewNavigation, TheWheelZoomsByThresholdsWithinLimitsAroundTheCursor) {
    bindNavigation(A_IMAGE_ZOOM_MOUSE_BUTTON, 4, A_IMAGE_ZOOM_MOD_KEY, 1);
    SimpleRenderComponent& display = view->getDisplay();
    const juce::Point<float> cursor(110, 90);
    const juce::Point<int> under = view->viewToImagePixel(cursor, false);
    // One notch after a pause zooms in one step (50 x 0.05 = 2.5 above 2).
    wheel(display, cursor.x, cursor.y, 0, 0.05f);
    EXPECT_EQ(view->getZoom(), 2.0f);
    const juce::Point<int> after = view->viewToImagePixel(cursor, false);
    EXPECT_LE(std::abs(after.x - under.x), 1);
    EXPECT_LE(std::abs(after.y - under.y), 1);
    screenshot("zoomed");
    // Notches in a row need more than 10 in all: four give 10, the fifth zooms.
    for (int i = 0; i < 4; ++i) wheel(display, cursor.x, cursor.y, 0, 0.05f);
    EXPECT_EQ(view->getZoom(), 2.0f);
    wheel(display, cursor.x, cursor.y, 0, 0.05f);
    EXPECT_EQ(view->getZoom(), 4.0f);

    // The limits, by the view's own zoom steps after pauses.
    auto zoomSteps = [&](float amount, int count) {
        for (int i = 0; i < count; ++i) {
            view->zoomAt(100, 100, amount);
            view->zoomAt(100, 100, amount * 10);
        }
    };
    zoomSteps(-3, 10);
    EXPECT_EQ(view->getZoom(), 32.0f);
    zoomSteps(3, 20);
    EXPECT_EQ(view->getZoom(), 1.0f / 32.0f);
    zoomSteps(-3, 3);
    view->setFitLock(false);
    EXPECT_GT(view->getZoom(), 1.0f / 32.0f);
    view->setFitLock(true);
    zoomSteps(-3, 2);
    zoomSteps(3, 10);
    EXPECT_EQ(view->getZoom(), 1.0f);
    EXPECT_EQ(view->offsetX(), 0);
}

TEST_F(RenderViewNavigation, LassosSetTheFilmRegionAndTheRenderRegion) {
    RenderTarget& target = *veltraApp.renderTarget;
    SimpleRenderComponent& display = view->getDisplay();
    target.setRenderRegion(true, {1, 1}, {8, 8}, 5);
    view->setInteractionMode(FILM_REGION_LASSO);
    const juce::Point<float> from = pixelPoint(10, 10), to = pixelPoint(29, 19);
    press(display, from.x, from.y);
    drag(display, to.x, to.y);
    screenshot("film-lasso");
    release(display, to.x, to.y);
    EXPECT_EQ(film()->pin(P_REGION_OFFSET)->getInt2(), (Vec2<int>{10, 10}));
    EXPECT_EQ(film()->pin(P_REGION_SIZE)->getInt2(), (Vec2<int>{20, 10})) << "corner pixels are inclusive";
    bool enabled = true;
    Vec2<unsigned> min, max;
    uint32_t feather = 0;
    target.getRenderRegion(enabled, min, max, feather);
    EXPECT_FALSE(enabled) << "a film region switches the render region off";
    const Vec2<int> defaultSize = film()->pin(P_REGION_SIZE)->getInt2();
    undo->undo();
    EXPECT_EQ(film()->pin(P_REGION_OFFSET)->getInt2(), (Vec2<int>{0, 0})) << "one undo step";
    EXPECT_FALSE(undo->canUndo());
    undo->redo();
    EXPECT_EQ(defaultSize, (Vec2<int>{20, 10}));

    // A click resets the region to the whole film.
    clickPixel(5, 5);
    EXPECT_EQ(film()->pin(P_REGION_OFFSET)->getInt2(), (Vec2<int>{0, 0}));
    const IntPinInfo* info = film()->pin(P_REGION_SIZE)->info().intInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(film()->pin(P_REGION_SIZE)->getInt2(), (Vec2<int>{info->defaultValue[0], info->defaultValue[1]}));

    // The render region takes the lasso with its feather; a click disables it.
    view->setInteractionMode(RENDER_REGION_LASSO);
    press(display, from.x, from.y);
    drag(display, to.x, to.y);
    juce::Point<int> lassoMin, lassoMax;
    int lassoFeather = 0;
    ASSERT_TRUE(view->lassoRectangle(lassoMin, lassoMax, lassoFeather));
    testsupport::LogCapture log;
    release(display, to.x, to.y);
    EXPECT_EQ(log.count("Setting render region to 'active', [10, 10] .. [29, 19], feather " +
                        std::to_string(lassoFeather)),
              1);
    target.getRenderRegion(enabled, min, max, feather);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(min, (Vec2<unsigned>{10, 10}));
    EXPECT_EQ(max, (Vec2<unsigned>{29, 19}));
    EXPECT_EQ(feather, uint32_t(lassoFeather));
    clickPixel(5, 5);
    target.getRenderRegion(enabled, min, max, feather);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(log.contains("Setting render region to 'inactive'"));
}

TEST_F(RenderViewNavigation, PicksSelectAndSetTheCameraAndImagerPins) {
    RenderTarget& target = *veltraApp.renderTarget;
    ChangeManager& changes = *AppServices::changeManager();
    changes.clearSelection();
    view->setInteractionMode(OBJECT_PICK);
    // The grey surround picks nothing.
    move(view->getDisplay(), 5, 5);
    click(view->getDisplay(), 5, 5);
    EXPECT_EQ(changes.selectedItemCount() + changes.selectedPinCount(), 0u);
    // Objects: the sphere's own geometry item, and the box mesh (whose objects include the tall block) for
    // a wall.
    auto selectedName = [&] {
        std::vector<NodeItem*> items;
        changes.selectedItems(items);
        return items.size() == 1 ? items[0]->name() : std::string("(") + std::to_string(items.size()) + " items)";
    };
    clickPixel(40, 34);
    EXPECT_EQ(selectedName(), "sphere");
    clickPixel(10, 10);
    EXPECT_EQ(selectedName(), "cornell_box");
    // A right click through the sphere onto the wall lists both hits, nearest first: the chosen entry selects
    // its hit, and dismissing the menu selects nothing.
    // The sphere at the whole point the view rounds the pointer to: the window system's pointer goes to the same
    // point, so a motion of its own that reaches the view while the button is down (as a closed menu's window
    // goes from under it) is no drag.
    const juce::Point<float> centre = pixelPoint(40, 34);
    const juce::Point<float> sphere(std::floor(centre.x + 0.5f), std::floor(centre.y + 0.5f));
    for (const auto& [entry, selected] : {std::pair{1, std::string("sphere")}, std::pair{2, std::string("cornell_box")},
                                          std::pair{0, std::string("(0 items)")}}) {
        SCOPED_TRACE(entry);
        changes.clearSelection();
        // The window system's pointer there too, so the menu that opens under it stays; what the window system
        // sends of it (and of the menu before, which closed under it) is handled before the click.
        systemPointer(view->getDisplay(), sphere.x, sphere.y);
        ASSERT_TRUE(runLoopUntil([&] { return systemPointerIsOver(view->getDisplay()); }));
        runLoopFor(50);
        move(view->getDisplay(), sphere.x, sphere.y);
        MenuAnswer answer(entry);
        click(view->getDisplay(), sphere.x, sphere.y, juce::ModifierKeys::rightButtonModifier);
        EXPECT_GE(answer.menuItems(), 2) << "a menu of the hits showed";
        EXPECT_EQ(selectedName(), selected);
        // The menu has gone before the next click: none blocks it as the modal component.
        ASSERT_TRUE(runLoopUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    }
    view->setInteractionMode(MATERIAL_PICK);
    clickPixel(32, 40);
    EXPECT_EQ(changes.selectedPinCount(), 1u) << "a material pick selects a material pin";

    // The white point of the image under the cursor (before the camera edits restart the render).
    Node* imager = target.imagerNode();
    ASSERT_NE(imager, nullptr);
    const Vec3<float> balance0 = imager->pin(P_WHITE_BALANCE)->getFloat3();
    view->setInteractionMode(WHITE_BALANCE_PICK);
    clickPixel(32, 40);
    EXPECT_NE(imager->pin(P_WHITE_BALANCE)->getFloat3(), balance0);
    undo->undo();

    // The focus pick's depth and the target pick's point through one pixel: the point lies that far from the
    // camera, inside the scene's bounds.
    Node* camera = target.cameraNode();
    const Vec3<float> eye = camera->pin(P_POSITION)->getFloat3();
    camera->pin(P_AUTOFOCUS)->setBool(true, 3, false);
    view->setInteractionMode(FOCUS_PICK);
    clickPixel(32, 40);
    const float depth = camera->pin(P_FOCAL_DEPTH)->getFloat();
    EXPECT_GT(depth, 0.0f);
    EXPECT_FALSE(camera->pin(P_AUTOFOCUS)->getBool());
    undo->undo();
    EXPECT_TRUE(camera->pin(P_AUTOFOCUS)->getBool()) << "depth and autofocus are one undo step";
    EXPECT_FALSE(undo->canUndo());

    view->setInteractionMode(TARGET_PICK);
    clickPixel(32, 40);
    const Vec3<float> hit = camera->pin(P_TARGET)->getFloat3();
    const Vec3<float> ray = hit - eye;
    EXPECT_NEAR(std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z), depth, depth * 1e-3f);
    Vec3<float> low, high;
    target.getSceneBounds(low, high);
    const float slack = 1e-3f * (high.x - low.x + high.y - low.y + high.z - low.z);
    for (const auto& [value, min, max] : {std::tuple{hit.x, low.x, high.x}, std::tuple{hit.y, low.y, high.y},
                                          std::tuple{hit.z, low.z, high.z}}) {
        EXPECT_GE(value, min - slack);
        EXPECT_LE(value, max + slack);
    }
    EXPECT_TRUE(undo->canUndo());
}

TEST_F(RenderViewNavigation, TheThreeDMouseMovesTheCameraWithoutUndo) {
    Node* preferences = veltraApp.localPreferences();
    preferences->setAttributeValue(A_SPACE_MOUSE_SENSITIVITY, 0.5f);
    preferences->setAttributeValue(A_SPACE_MOUSE_INVERT, false);
    Node* camera = veltraApp.renderTarget->cameraNode();
    const Vec3<float> start = cameraPosition();
    const float m = 0.5f * 0.025f;
    undo->beginTransaction();
    RefPtr<CameraNavigator> navigator = CameraNavigator::create(camera);
    navigator->turn(false, 0.1f * 12 * m, 0.3f * 12 * m, 0.2f * 12 * m);
    navigator->move(0.4f * 20 * m, 0.5f * 20 * m, 0.6f * 20 * m);
    undo->endTransaction();
    const Vec3<float> expected = cameraPosition();
    undo->undo();
    ASSERT_EQ(cameraPosition(), start);
    ASSERT_FALSE(undo->canUndo());
    SpaceNavigatorMotion motion;
    motion.values = {0.4f, 0.5f, 0.6f, 0.1f, 0.2f, 0.3f, 0.025f};
    view->spaceNavigatorMoved(motion);
    EXPECT_EQ(cameraPosition(), expected);
    EXPECT_FALSE(undo->canUndo()) << "the 3D mouse adds no undo step";
}

// A drag of a new diffuse material.
class DiffuseDragSource : public NodeDragSource {
public:
    NodeItem* createItem(NodeItemOwner* owner, Vec2<float> position) override {
        return owner->createNode(NT_MAT_DIFFUSE, 3, "dropped diffuse", true, true, position);
    }
};

TEST_F(RenderViewNavigation, ANodeDroppedOnTheImageReplacesTheMaterialUnderIt) {
    HeadlessStatusBar bar;
    StatusBarComponent* previousBar = AppServices::setStatusBar(&bar);
    DiffuseDragSource source;
    NodeDragSource::setCurrent(&source);
    const juce::DragAndDropTarget::SourceDetails outside(NodeDragSource::kNodeDescription, nullptr, {5, 5});
    EXPECT_TRUE(view->isInterestedInDragSource(outside));
    EXPECT_FALSE(view->isInterestedInDragSource({"NodeGraph", nullptr, {5, 5}}));
    view->itemDropped(outside);
    EXPECT_EQ(bar.message(), "") << "a drop on the grey surround does nothing";
    const juce::Point<float> p = pixelPoint(32, 40);
    view->itemDropped({NodeDragSource::kNodeDescription, nullptr, p.roundToInt()});
    EXPECT_EQ(bar.message().rfind("Dropped dropped diffuse on material input ", 0), 0u) << bar.message();
    NodeDragSource::setCurrent(nullptr);
    AppServices::setStatusBar(previousBar);
}

}  // namespace
