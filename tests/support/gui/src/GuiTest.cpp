// The GUI test fixture: the desktop window, events injected through its peer, snapshots and screenshots, and the
// window system's errors taken as the program takes them.
#include "guitestsupport/GuiTest.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "SystemInput.h"
#include "ToolkitQueue.h"
#include "XErrorHandling.h"

namespace testsupport {

namespace {

constexpr int kShowTimeoutMs = 5000;
constexpr juce::int64 kLongestEventGapMs = 50;
// Time for the window system to map and expose the window once the toolkit reports it showing.
constexpr int kSettleMs = 100;
// How often the fixture looks for events left waiting in the toolkit's queue.
constexpr int kQueueWatchMs = 5;
// How long a system key or button event may take to reach the toolkit. A release may reach none of the
// program's windows (the press closed the one it was for): that wait is shorter.
constexpr int kSystemEventTimeoutMs = 2000;
constexpr int kSystemReleaseTimeoutMs = 500;

unsigned long nativeHandle(juce::ComponentPeer& peer) {
    return reinterpret_cast<unsigned long>(peer.getNativeHandle());
}

}  // namespace

// The window's content: holds the tested component at its own size, whatever size the window manager gives.
class GuiTest::Host : public juce::Component {
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

// Ends every wait of an event in the toolkit's queue (see ToolkitQueue.h), as the next X data of a person's
// session would: it looks between the toolkit's other work, and wakes the toolkit only while events wait.
// It watches only while the fixture waits for the window system (a window showing, system input and what
// follows it): a test of injected events alone keeps the toolkit's own pace, as before.
class GuiTest::QueueWatcher : public juce::Timer {
public:
    QueueWatcher() { startTimer(kQueueWatchMs); }
    ~QueueWatcher() override { stopTimer(); }
    // Watches for at least the given time from now on; 0 stops.
    void watchFor(int milliseconds) {
        const juce::uint32 until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
        until_ = milliseconds == 0 ? 0 : std::max(until_, until);
    }
    void timerCallback() override {
        if (juce::Time::getMillisecondCounter() < until_ && toolkitEventsWaiting() > 0) wakeToolkitQueue();
    }

private:
    juce::uint32 until_ = 0;
};

GuiTest::GuiTest() = default;

void GuiTest::watchSystemEvents() {
    if (queueWatcher_ != nullptr) queueWatcher_->watchFor(kSystemEventTimeoutMs);
}
GuiTest::~GuiTest() = default;

void GuiTest::SetUp() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_FAIL() << "No display (DISPLAY is not set): run the GUI tests through scripts/test.sh, which starts a "
                        "virtual screen.";
    installXErrorHandling();
    queueWatcher_ = std::make_unique<QueueWatcher>();
}

void GuiTest::TearDown() {
    if (window_ != nullptr) {
        window_->clearContentComponent();
        window_.reset();
        shown_ = nullptr;
        runLoopFor(10);
    }
    queueWatcher_.reset();
}

void GuiTest::show(juce::Component& component, int width, int height) {
    ASSERT_EQ(window_, nullptr) << "one window per test";
    window_ = std::make_unique<juce::DocumentWindow>("GuiTest", juce::Colours::black, 0, true);
    window_->setUsingNativeTitleBar(true);
    auto* host = new Host();
    host->setSize(width, height);
    component.setBounds(0, 0, width, height);
    host->addAndMakeVisible(component);
    shown_ = &component;
    window_->setContentOwned(host, true);
    window_->setTopLeftPosition(40, 40);
    if (queueWatcher_ != nullptr) queueWatcher_->watchFor(4 * kShowTimeoutMs);
    parkPointer();
    window_->setVisible(true);
    window_->toFront(false);
    ASSERT_TRUE(runLoopUntil([this] { return window_->getPeer() != nullptr && window_->isShowing(); }, kShowTimeoutMs))
        << "the window did not show";
    EXPECT_TRUE(waitForWindowFocus()) << "the window never got the keyboard focus";
    // The window manager may still move the window once it is mapped: wait until it stays where it is, since a
    // move between a press and a drag shifts the drag distance the toolkit reports.
    juce::Rectangle<int> placed = window_->getScreenBounds();
    for (int waited = 0; waited < kShowTimeoutMs; waited += kSettleMs) {
        runLoopFor(kSettleMs);
        const juce::Rectangle<int> now = window_->getScreenBounds();
        if (now == placed) break;
        placed = now;
    }
    EXPECT_TRUE(waitForWindowFocus()) << "the window lost the keyboard focus while it settled";
    if (queueWatcher_ != nullptr) queueWatcher_->watchFor(0);
}

bool GuiTest::waitForWindowFocus() {
    if (window_ == nullptr || window_->getPeer() == nullptr) return false;
    // The keyboard focus. The window system reports it with an event that the toolkit answers by focusing the
    // window itself, and a program whose windows have no focus is in the background, where popup menus close as
    // they open. Handled once a test runs, that event took the focus from a text field mid-typing and closed
    // menus the test opened: wait until it has been handled. The focus queries read the window system's later
    // focus events into the toolkit's queue, so the wait also lasts until the queue watcher has them handled.
    const auto handle = reinterpret_cast<unsigned long>(window_->getPeer()->getNativeHandle());
    watchSystemEvents();
    return runLoopUntil(
        [this, handle] {
            if (!systemFocusIsIn(handle)) {
                requestSystemFocus(handle);
                return false;
            }
            return window_->hasKeyboardFocus(true) && juce::Process::isForegroundProcess() &&
                   toolkitEventsWaiting() == 0;
        },
        kShowTimeoutMs);
}

std::vector<juce::ComponentPeer*> GuiTest::otherWindows() const {
    // Windows of a moment (menus, a drag's image) do not count.
    std::vector<juce::ComponentPeer*> others;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component* component = desktop.getComponent(i);
        juce::ComponentPeer* other = component->getPeer();
        if (component != window_.get() && other != nullptr && component->isVisible() &&
            (other->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0)
            others.push_back(other);
    }
    return others;
}

bool GuiTest::isInFront() {
    if (window_ == nullptr || window_->getPeer() == nullptr) return false;
    // The toolkit's order runs from the back to the front: no other window comes after this one.
    juce::Desktop& desktop = juce::Desktop::getInstance();
    std::vector<juce::ComponentPeer*> others = otherWindows();
    for (int i = desktop.getNumComponents(); --i >= 0 && desktop.getComponent(i) != window_.get();)
        for (juce::ComponentPeer* other : others)
            if (&other->getComponent() == desktop.getComponent(i)) return false;
    std::vector<unsigned long> handles;
    for (juce::ComponentPeer* other : others) handles.push_back(nativeHandle(*other));
    return systemStacksAbove(nativeHandle(*window_->getPeer()), handles);
}

bool GuiTest::bringToFront() {
    if (window_ == nullptr || window_->getPeer() == nullptr) return false;
    if (isInFront()) return true;
    watchSystemEvents();
    // The toolkit brings a window to the front of its order when it hears that the window manager mapped it,
    // which can be long after the program showed it: first every other window is mapped and the toolkit has
    // heard so.
    const bool mapped = runLoopUntil(
        [this] {
            for (juce::ComponentPeer* other : otherWindows())
                if (!systemWindowIsViewable(nativeHandle(*other))) return false;
            return true;
        },
        kShowTimeoutMs);
    if (!mapped) return false;
    readToolkitConnection();
    runLoopUntil([] { return toolkitEventsWaiting() == 0; }, kShowTimeoutMs);
    // The toolkit puts the window in front of its own order at once; the window manager raises it when it gets
    // to the request.
    window_->toFront(false);
    return runLoopUntil([this] { return isInFront() && toolkitEventsWaiting() == 0; }, kShowTimeoutMs);
}

// The window system's own pointer stays in the bottom-right corner of the screen, away from the window, so that
// none of its crossings and moves reaches the tested component between the injected events. (A drag that hid the
// pointer puts it back inside the component when it ends.)
bool GuiTest::parkPointer() {
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr) return false;
    const juce::Point<int> corner = display->totalArea.getBottomRight() - juce::Point<int>(1, 1);
    if (juce::Desktop::getMousePosition() == corner) return false;
    // Through the same connection as the system pointer's other moves, so that no move overtakes another.
    if (!sendSystemPointer(corner.x, corner.y)) juce::Desktop::setMousePosition(corner);
    return true;
}

// Event times follow the clock, but two events never lie more than kLongestEventGapMs apart: on a loaded machine
// the time between an injected press and its release could otherwise pass the toolkit's long-press limit, and
// the click would count as a drag.
juce::int64 GuiTest::nextEventTime() {
    const juce::int64 now = juce::Time::currentTimeMillis();
    if (lastEventTime_ == 0) lastEventTime_ = now;
    else lastEventTime_ += std::clamp<juce::int64>(now - lastClockTime_, 1, kLongestEventGapMs);
    lastClockTime_ = now;
    return lastEventTime_;
}

juce::ComponentPeer* GuiTest::peer() const { return window_ != nullptr ? window_->getPeer() : nullptr; }

void GuiTest::sendMouse(juce::Component& component, float x, float y, juce::ModifierKeys modifiers) {
    // A component in a window of its own (a dialog) gets the events of that window.
    juce::ComponentPeer* target = component.getPeer() != nullptr ? component.getPeer() : peer();
    ASSERT_NE(target, nullptr) << "show a component first";
    const juce::Point<float> position = target->getComponent().getLocalPoint(&component, juce::Point<float>(x, y));
    juce::ModifierKeys::currentModifiers = modifiers;
    target->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             nextEventTime());
    runLoopFor(5);
}

void GuiTest::move(juce::Component& component, float x, float y) {
    sendMouse(component, x, y, buttons_.withoutMouseButtons());
}

void GuiTest::press(juce::Component& component, float x, float y, juce::ModifierKeys buttonAndModifiers) {
    // The toolkit judges whether a pressed button is still under the pointer by the window system's own
    // pointer, parked away from the window, whenever a mouse move is faked (once a component moved, showed or
    // hid). A fake move left pending by the previous action and landing between this press and its release
    // took the press off the button and lost the click: what is pending is handled first. The message queue
    // keeps its order, so a message posted now runs after every one posted before.
    auto pendingHandled = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([pendingHandled] { *pendingHandled = true; });
    runLoopUntil([pendingHandled] { return *pendingHandled; }, kShowTimeoutMs);
    buttons_ = buttonAndModifiers;
    sendMouse(component, x, y, buttons_);
    // A person's press lasts at least one frame, so the window shows the pressed button. An injected press is
    // shorter, and a button that was never painted pressed flashes its pressed state once clicked, on a timer of
    // 100 ms that repeats until the window has painted; its end sets the button's state from the window
    // system's pointer, parked away from the window, and so took back a press of the same button made before it
    // ended: the next click of that button was lost. The pressed button is painted now, as a frame would.
    if (auto* button =
            dynamic_cast<juce::Button*>(juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse()))
        if (button->isDown()) button->createComponentSnapshot(button->getLocalBounds(), false);
}

void GuiTest::drag(juce::Component& component, float x, float y) { sendMouse(component, x, y, buttons_); }

void GuiTest::release(juce::Component& component, float x, float y) {
    buttons_ = buttons_.withoutMouseButtons();
    sendMouse(component, x, y, buttons_);
    // A drag that hid the pointer puts the window system's pointer back inside the component when it ends; the
    // move that causes reaches the window later, and arriving after the next injected press it would end that
    // press. Parking the pointer again and waiting until its leaving has been handled drains it first (the
    // window system delivers its events in order).
    if (parkPointer()) {
        const juce::Point<float> corner = juce::Desktop::getMousePosition().toFloat();
        runLoopUntil(
            [corner] {
                return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().getDistanceFrom(
                           corner) < 1.5f;
            },
            kShowTimeoutMs);
    }
}

void GuiTest::click(juce::Component& component, float x, float y, juce::ModifierKeys buttonAndModifiers) {
    move(component, x, y);
    press(component, x, y, buttonAndModifiers);
    release(component, x, y);
}

void GuiTest::wheel(juce::Component& component, float x, float y, float deltaX, float deltaY) {
    juce::ComponentPeer* target = peer();
    ASSERT_NE(target, nullptr) << "show a component first";
    const juce::Point<float> position = target->getComponent().getLocalPoint(&component, juce::Point<float>(x, y));
    juce::MouseWheelDetails details{};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    target->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, position, nextEventTime(),
                             details);
    runLoopFor(5);
}

void GuiTest::key(const juce::KeyPress& keyPress) {
    juce::ComponentPeer* target = peer();
    ASSERT_NE(target, nullptr) << "show a component first";
    juce::ModifierKeys::currentModifiers = keyPress.getModifiers();
    target->handleKeyPress(keyPress);
    juce::ModifierKeys::currentModifiers = buttons_;
    runLoopFor(5);
}

void GuiTest::typeSystemKey(const juce::KeyPress& keyPress) {
    unsigned long keysym = 0;
    const int code = keyPress.getKeyCode();
    if (code == juce::KeyPress::returnKey)
        keysym = 0xff0d;
    else if (code == juce::KeyPress::escapeKey)
        keysym = 0xff1b;
    else if (code == juce::KeyPress::tabKey)
        keysym = 0xff09;
    else if (code == juce::KeyPress::backspaceKey)
        keysym = 0xff08;
    else if (code >= 0x20 && code < 0x7f)
        keysym = static_cast<unsigned long>(keyPress.getTextCharacter() != 0 ? keyPress.getTextCharacter() : code);
    ASSERT_NE(keysym, 0u) << "no system key for " << keyPress.getTextDescription();
    // The toolkit's key state shows when it has handled the press and the release (the first goes to the window
    // with the focus; a release may reach no window of the program once the key closed one).
    const int toolkitCode = (keysym & 0xff00) == 0xff00 ? static_cast<int>(keysym & 0xff) : static_cast<int>(keysym);
    watchSystemEvents();
    ASSERT_TRUE(sendSystemKey(keysym, true)) << "the window system took no key (XTest)";
    runLoopUntil([toolkitCode] { return juce::KeyPress::isKeyCurrentlyDown(toolkitCode); }, kSystemEventTimeoutMs);
    runLoopFor(20);
    ASSERT_TRUE(sendSystemKey(keysym, false));
    runLoopUntil([toolkitCode] { return !juce::KeyPress::isKeyCurrentlyDown(toolkitCode); }, kSystemReleaseTimeoutMs);
    runLoopFor(20);
}

void GuiTest::systemPointer(juce::Component& component, float x, float y) {
    ASSERT_TRUE(component.isShowing()) << "point only at what shows";
    const juce::Point<int> screen = component.localPointToGlobal(juce::Point<float>(x, y)).roundToInt();
    watchSystemEvents();
    ASSERT_TRUE(sendSystemPointer(screen.x, screen.y)) << "the window system's pointer did not move (XTest)";
}

bool GuiTest::systemPointerIsOver(juce::Component& component) {
    juce::ComponentPeer* peer = component.getPeer();
    return peer != nullptr && testsupport::systemPointerIsOver(reinterpret_cast<unsigned long>(peer->getNativeHandle()));
}

void GuiTest::systemButton(bool down) {
    watchSystemEvents();
    ASSERT_TRUE(sendSystemButton(down)) << "the window system took no button event (XTest)";
}

void GuiTest::systemClick(juce::Component& component, float x, float y) {
    systemPointer(component, x, y);
    runLoopFor(30);
    // The toolkit's button state shows when it has handled the press and the release.
    systemButton(true);
    runLoopUntil([] { return juce::ModifierKeys::currentModifiers.isLeftButtonDown(); }, kSystemEventTimeoutMs);
    runLoopFor(30);
    systemButton(false);
    runLoopUntil([] { return !juce::ModifierKeys::currentModifiers.isLeftButtonDown(); }, kSystemReleaseTimeoutMs);
    runLoopFor(30);
}

juce::Colour GuiTest::pixel(juce::Component& component, int x, int y) {
    const juce::Image snapshot = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    return snapshot.getPixelAt(x, y);
}

juce::File GuiTest::screenshot(const std::string& name) {
    if (shown_ == nullptr) {
        ADD_FAILURE() << "show a component before taking a screenshot";
        return {};
    }
    return screenshotOf(*shown_, name);
}

juce::File GuiTest::screenshotOf(juce::Component& component, const std::string& name) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string fileName = std::string(test->test_suite_name()) + "." + test->name();
    if (!name.empty()) fileName += "-" + name;
    for (char& c : fileName)
        if (c == '/') c = '_';
    const juce::File folder(VELTRA_GUI_SCREENSHOT_DIR);
    folder.createDirectory();
    const juce::File file = folder.getChildFile(juce::String(fileName) + ".png");
    const juce::Image image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream)) ADD_FAILURE() << "could not write " << file.getFullPathName();
    return file;
}

}  // namespace testsupport
