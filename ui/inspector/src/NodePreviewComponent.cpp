// The inline preview: construction from the item's stored settings, layout, painting, the request protocol with
// the material preview queue, the delivery from the render thread and the settings controls.
#include "inspector/NodePreviewComponent.h"

#include <algorithm>
#include <cmath>

#include "app/VeltraApp.h"
#include "inspector/NodeStackResizerBar.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodetypes/services/SettingsServices.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/MiniIconButton.h"
#include "widgets/NumericBox.h"
#include "widgets/RecordImage.h"
#include "widgets/WidgetImageCache.h"

namespace Veltra {

namespace {

// Image records of the mode buttons, the settings button and the overlays.
constexpr int kFlatImage = 38, kAlphaImage = 39, kSphereImage = 40, kSettingsImage = 75, kBusyImage = 76,
              kFailureImage = 107;
// These bound both the density box and the density from the preferences. The minimum is above zero
// because the density is used as a divisor when the preview's size in metres is worked out.
constexpr float kMinDpi = 1.0f, kMaxDpi = 10000.0f;
// The least room to the right of the ruler at which resized() shows the settings inline instead of
// behind the settings button.
constexpr int kPanelMinWidth = 170;
// Four rows need 3 * 19 + 16 = 73 pixels, the height showSettingsMenu gives the panel.
constexpr int kRowStep = 19, kRowHeight = 16;
const juce::Colour kRulerColour(0xffa0a0a0);

// factor converts metres to the unit. threshold is the smallest value, in metres, that a quarter
// of the image edge may have for the unit to be chosen.
struct RulerUnit {
    const char* name;
    float factor;
    float threshold;
};
// Ordered from the largest unit down, because rulerUnit takes the first match. The final threshold
// of 0 accepts whatever small size is left.
constexpr RulerUnit kRulerUnits[] = {{"m", 1.0f, 0.49f}, {"cm", 100.0f, 0.009f}, {"mm", 1000.0f, 0.0f}};

// Can be null, so callers test the result before using it.
MaterialPreviewManager* previewManager() { return veltraApp.materialPreviewManager; }

// Decides whether the alpha mode is offered. A null item or a nested graph counts as having no
// opacity pin; the cast to Node is valid only after the isNode test.
bool hasOpacityPin(const NodeItem* item) {
    if (item == nullptr || !item->isNode()) return false;
    const Node& node = static_cast<const Node&>(*item);
    for (uint32_t i = 0; i < node.pinCount(); ++i)
        if (node.pinIx(i)->id() == P_OPACITY) return true;
    return false;
}

// A density in pixels per metre as the box shows it: pixels per inch to the box's step.
double shownDpi(float pixelsPerMetre) { return std::round(double{pixelsPerMetre} * 0.0254 * 1e4) / 1e4; }

bool hasActiveDevice() {
    RenderDeviceAccess* devices = SettingsServices::deviceAccess();
    return devices != nullptr && devices->activeDeviceCount() > 0;
}

}  // namespace

// Carries a finished image from the render thread to the message thread. It shares ownership of
// the mailbox, so the alive flag can still be read when the component was destroyed before the
// message ran.
class NodePreviewComponent::RenderDoneMessage : public juce::CallbackMessage {
public:
    RenderDoneMessage(RefPtr<Mailbox> mailbox, juce::Image image)
        : mailbox_(std::move(mailbox)), image_(std::move(image)) {}
    void messageCallback() override {
        // The message runs on the message thread, where the component is also destroyed, so it
        // cannot disappear between the test and the call.
        if (mailbox_->alive.load()) mailbox_->component->delivered(image_);
    }

private:
    RefPtr<Mailbox> mailbox_;
    juce::Image image_;
};

// The preference is stored in pixels per metre but limited as dpi, then converted back: 3937 per
// metre is about 100 dpi and passes unchanged. Missing preferences give 0, which rises to 1 dpi.
float NodePreviewComponent::preferredPixelDensity() {
    Node* preferences = AppServices::localPreferences();
    const float stored = preferences != nullptr ? preferences->getAttributeValue<float>(A_MAT_PREVIEW_DPI) : 0.0f;
    // A NaN would pass through std::clamp unchanged, so a value that is not finite is replaced by
    // the minimum first.
    const float dpi = std::isfinite(stored) ? stored * kMetresPerInch : kMinDpi;
    return std::clamp(dpi, kMinDpi, kMaxDpi) / kMetresPerInch;
}

// Settings come from the manager's map, or from the defaults when there is no manager. The
// destructor writes the current ones back to that map and undoes the registration made here.
NodePreviewComponent::NodePreviewComponent(NodeItem* item, bool withResizeGrip)
    : mailbox_(makeRef<Mailbox>(this)), rulerCache_(std::make_unique<WidgetImageCache>()), item_(item) {
    PreviewSettings settings;
    if (MaterialPreviewManager* manager = previewManager()) {
        manager->previewSettingsMap().addComponent(this);
        settings = manager->previewSettingsMap().previewSettings(item_);
    } else {
        settings = defaultPreviewSettings(item_);
    }
    pixelDensity_ = settings.pixelDensity;

    if (withResizeGrip) {
        resizeGrip_ = std::make_unique<NodeStackResizerBar>();
        addAndMakeVisible(*resizeGrip_);
        resizeGrip_->setAlwaysOnTop(true);
    }
    const auto makeButton = [this](int record, const char* tooltip) {
        auto button = std::make_unique<MiniIconButton>(recordImage(record));
        button->setTooltip(tooltip);
        // The buttons must not flip themselves: setMode reads the toggle state to see whether the
        // clicked mode is already on, and a flip before the callback would spoil that test.
        button->setClickingTogglesState(false);
        button->addListener(this);
        addAndMakeVisible(*button);
        return button;
    };
    flatButton_ = makeButton(kFlatImage, "Preview in 2D");
    alphaButton_ = makeButton(kAlphaImage, "Preview in 2D with alpha");
    sphereButton_ = makeButton(kSphereImage, "Preview on a sphere");
    settingsButton_ = makeButton(kSettingsImage, "Change settings");
    const bool opacity = hasOpacityPin(item_);
    alphaButton_->setEnabled(opacity);

    AppLookAndFeel& look = getAppLookAndFeel();
    settingsPanel_ = std::make_unique<juce::Component>();
    customDensityToggle_ = look.createToggleButton(settingsPanel_.get(), "Use custom resolution (dpi)", {});
    customDensityToggle_->addListener(this);
    densityBox_ = look.createNumericBox(settingsPanel_.get(), 0.0001);
    densityBox_->setLimits(kMinDpi, kMaxDpi, kMinDpi, kMaxDpi);
    densityBox_->setLogarithmic(false);
    densityBox_->addListener(this);
    samplesLabel_ = look.createLabel(settingsPanel_.get(), "Samples per pixel");
    samplesLabel_->setName("max samples");
    samplesBox_ = look.createNumericBox(settingsPanel_.get(), 1.0);
    samplesBox_->setLimits(32, 5000, 32, 5000);
    samplesBox_->setLogarithmic(true);
    samplesBox_->addListener(this);

    flatButton_->setBounds(4, 4, 16, 16);
    alphaButton_->setBounds(4, 23, 16, 16);
    sphereButton_->setBounds(4, 42, 16, 16);
    // A stored shape of 3 is honoured only when the item has an opacity pin; otherwise the preview
    // falls back to flat. Exactly one mode button is switched on, and mode() relies on that.
    MiniIconButton& shown = settings.shape == 2 ? *sphereButton_
                            : settings.shape == 3 && opacity ? *alphaButton_
                                                             : *flatButton_;
    shown.setToggleState(true, juce::dontSendNotification);

    // A stored density of 0 stands for "no custom density". It is replaced by the preferred one
    // below, before setSize can lead to a request that divides by it.
    const bool custom = settings.pixelDensity != 0;
    densityBox_->setEnabled(custom);
    customDensityToggle_->setToggleState(custom, juce::dontSendNotification);
    if (!custom) pixelDensity_ = preferredPixelDensity();
    densityBox_->setValue(shownDpi(pixelDensity_), false);
    samplesBox_->setValue(settings.maxSamples, false);
    // Must stay last: setSize calls resized(), which uses the controls and may queue the first
    // request. An image size of 200 gives 227 by 208.
    setSize(settings.imageSize + 27, settings.imageSize + 8);
}

NodePreviewComponent::~NodePreviewComponent() {
    // A settings popup still open shows the panel: it closes before the panel goes.
    if (juce::Component* holder = settingsPanel_->getParentComponent(); holder != nullptr && holder != this) {
        juce::PopupMenu::dismissAllActiveMenus();
        // The parent is looked up again because dismissing the menus may already have detached the
        // panel.
        if (settingsPanel_->getParentComponent() != nullptr)
            settingsPanel_->getParentComponent()->removeChildComponent(settingsPanel_.get());
    }
    // The manager waits for a delivery in progress, so no callback runs into a component being destroyed.
    if (requestId_ != 0)
        if (MaterialPreviewManager* manager = previewManager()) manager->cancelRequest(requestId_);
    // Cancelling does not recall a message that was already posted. With the flag cleared, such a
    // message does nothing when it runs.
    mailbox_->alive.store(false);
    if (MaterialPreviewManager* manager = previewManager()) {
        PreviewSettings settings;
        settings.shape = mode();
        settings.imageSize = getHeight() - 8;
        // Storing 0 without a custom density lets the next preview of the item follow the
        // preferences again.
        settings.pixelDensity = customDensityToggle_->getToggleState() ? pixelDensity_ : 0.0f;
        settings.maxSamples = renderedSamples_;
        manager->previewSettingsMap().setPreviewSettings(item_, settings);
        manager->previewSettingsMap().removeComponent(this);
    }
}

// Returns 1 for flat, 2 for sphere and 3 for alpha, the numbers also stored as the shape. Alpha is
// what remains when neither of the other buttons is on.
int NodePreviewComponent::mode() const {
    if (sphereButton_->getToggleState()) return 2;
    return flatButton_->getToggleState() ? 1 : 3;
}

// The cast relies on PreviewType using the same numbers as mode().
PreviewType NodePreviewComponent::previewType() const { return static_cast<PreviewType>(mode()); }

int NodePreviewComponent::currentSamples() const { return static_cast<int>(samplesBox_->getValue()); }

// The image edge is the height less 8, so a height that no longer matches renderedSize_ means the
// image has the wrong size. A change of width alone needs no new render.
bool NodePreviewComponent::needsRender() const {
    return item_ != nullptr && (dirty_ || getHeight() != renderedSize_ + 8);
}

void NodePreviewComponent::refreshIfNeeded() {
    if (needsRender()) requestRender();
}

void NodePreviewComponent::refreshPreview() { requestRender(); }

void NodePreviewComponent::requestRender() {
    // Set before the request is tried: if a running request cannot be updated, the flag stays on
    // and delivered() queues a new one.
    dirty_ = true;
    if (item_ == nullptr) return;
    if (requestId_ != 0)
        updateRequest();
    else
        queueRequest();
    repaintState();
}

void NodePreviewComponent::queueRequest() {
    MaterialPreviewManager* manager = previewManager();
    uint16_t root = kInvalidPreviewRoot;
    std::shared_ptr<PreviewShaderSystem> shaders =
        manager != nullptr ? manager->previewSettingsMap().shaderSystem(item_, root) : nullptr;
    const int edge = getHeight() - 8;
    // These are recorded before the checks below, so a failed attempt no longer counts as needing
    // a render. paint() would otherwise show the busy icon in place of the failure icon.
    renderedSize_ = edge;
    renderedSamples_ = currentSamples();
    dirty_ = false;
    // Without a device or a compiled preview nothing would ever answer: the failure icon shows instead, until
    // the next refresh finds them.
    if (manager == nullptr || !shaders || !hasActiveDevice() || edge <= 0) {
        failed_ = true;
        return;
    }
    const auto size = static_cast<uint32_t>(edge);
    // The last size argument is the edge in metres: 200 pixels at 4000 pixels per metre is 0.05.
    requestId_ = manager->queueRequest(*shaders, root, static_cast<uint32_t>(renderedSamples_), previewSize(size, size),
                                       previewType(), static_cast<float>(edge) / pixelDensity_, this);
}

void NodePreviewComponent::updateRequest() {
    MaterialPreviewManager* manager = previewManager();
    uint16_t root = kInvalidPreviewRoot;
    std::shared_ptr<PreviewShaderSystem> shaders =
        manager != nullptr ? manager->previewSettingsMap().shaderSystem(item_, root) : nullptr;
    const int edge = getHeight() - 8;
    // A missing manager also leaves shaders null, so this test covers the use of manager below.
    if (!shaders || edge <= 0) return;
    const auto size = static_cast<uint32_t>(edge);
    const int samples = currentSamples();
    // The new values are recorded only when the manager accepts them. After a refusal the preview
    // still counts as needing a render, and delivered() starts a fresh request.
    if (manager->updateRequest(requestId_, *shaders, root, static_cast<uint32_t>(samples), previewSize(size, size),
                               static_cast<float>(edge) / pixelDensity_, previewType())) {
        renderedSize_ = edge;
        renderedSamples_ = samples;
        dirty_ = false;
    }
}

// Runs on the render thread, so it touches no widget: the pixels are converted here and the rest
// is left to the message. After post() the message belongs to JUCE's queue.
void NodePreviewComponent::onPreviewRendered(uint32_t /*id*/, const RefPtr<PreviewResult>& result) {
    juce::CallbackMessage* message = new RenderDoneMessage(mailbox_, convertResult(result.get()));
    message->post();
}

// Returns an invalid image for a missing, HDR or empty result, or for rows shorter than four bytes
// per pixel. delivered() treats that as a failure.
juce::Image NodePreviewComponent::convertResult(const PreviewResult* result) {
    if (result == nullptr || result->isHdr() || result->bufferCount() == 0) return {};
    const uint32_t width = result->width(), height = result->height();
    const uint8_t* source = result->bufferAt(0);
    const uint64_t pitch = result->bufferPitch(0);
    if (width == 0 || height == 0 || source == nullptr || pitch < uint64_t{width} * 4) return {};
    // The image is not cleared on creation, since the loops write every pixel. The software type
    // keeps it in ordinary memory, with no native image involved.
    juce::Image image(juce::Image::ARGB, static_cast<int>(width), static_cast<int>(height), false,
                      juce::SoftwareImageType());
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = source + y * pitch;
        for (uint32_t x = 0; x < width; ++x, row += 4) {
            const uint32_t alpha = row[3];
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(pixels.getPixelPointer(static_cast<int>(x),
                                                                                    static_cast<int>(y)));
            // PixelARGB holds premultiplied colour, so each channel is scaled by alpha first: 200
            // at alpha 128 becomes 100. The product is formed in 32 bits and fits a byte again
            // after the division.
            pixel->setARGB(row[3], static_cast<uint8_t>(row[0] * alpha / 255), static_cast<uint8_t>(row[1] * alpha / 255),
                           static_cast<uint8_t>(row[2] * alpha / 255));
        }
    }
    return image;
}

void NodePreviewComponent::delivered(const juce::Image& image) {
    image_ = image;
    failed_ = !image_.isValid();
    // Cleared before the check at the end, so that a change made during rendering leads to a new
    // request rather than an update of the finished one.
    requestId_ = 0;
    const int edge = getHeight() - 8;
    repaint(23, 4, edge, edge);
    repaintState();
    if (needsRender()) queueRequest();
}

void NodePreviewComponent::repaintState() {
    // Only two areas depend on the request state and density: the icon's square and the ruler
    // strip to the right of the image. The image itself is left alone.
    repaint(25, 6, 30, 30);
    repaint(getHeight() + 18, 4, 25, getHeight() - 8);
}

// ---- layout and painting

void NodePreviewComponent::layoutSettings(int width) {
    juce::Component* controls[] = {customDensityToggle_.get(), densityBox_.get(), samplesLabel_.get(),
                                   samplesBox_.get()};
    for (int i = 0; i < 4; ++i) controls[i]->setBounds(0, i * kRowStep, width, kRowHeight);
}

void NodePreviewComponent::resized() {
    const int width = getWidth(), height = getHeight();
    if (width != 0 && resizeGrip_ != nullptr) {
        // The grip sits in the bottom right corner. Its upper limit follows the width but never
        // drops below kMinHeight.
        resizeGrip_->setTopLeftPosition(width - resizeGrip_->getWidth(), height - resizeGrip_->getHeight());
        resizeGrip_->setLimits(kMinHeight, std::max(kMinHeight, width - 19));
    }
    settingsButton_->setBounds(4, height - 20, 16, 16);
    // The panel starts at height + 46 and leaves 4 pixels on the right. At 450 by 208 the room is
    // 192, enough for the inline panel; at 420 it is 162, and the settings button appears instead.
    const int room = width - height - 50;
    if (room >= kPanelMinWidth) {
        settingsButton_->setVisible(false);
        if (settingsPanel_->getParentComponent() != this) addAndMakeVisible(*settingsPanel_);
        settingsPanel_->setVisible(true);
        settingsPanel_->setBounds(height + 46, 4, room, height - 8);
        layoutSettings(room);
    } else {
        settingsButton_->setVisible(true);
        // The panel is detached only from this component. While a popup hosts it, it has another
        // parent and must stay there.
        if (settingsPanel_->getParentComponent() == this) removeChildComponent(settingsPanel_.get());
    }
    // Only a change of height alters the image edge, so widening the preview starts no render.
    if (item_ != nullptr && height != renderedSize_ + 8) {
        if (requestId_ != 0)
            updateRequest();
        else
            queueRequest();
        repaintState();
    }
}

// The unit depends on a quarter of the edge: 2 m gives 0.5 and metres, 0.05 m gives 0.0125 and
// centimetres, 0.02 m gives 0.005 and millimetres. factor may be null. The lines after the loop
// serve a negative or NaN size.
const char* NodePreviewComponent::rulerUnit(float metres, float* factor) {
    for (const RulerUnit& unit : kRulerUnits) {
        if (unit.threshold <= metres / 4) {
            if (factor != nullptr) *factor = unit.factor;
            return unit.name;
        }
    }
    if (factor != nullptr) *factor = kRulerUnits[2].factor;
    return kRulerUnits[2].name;
}

void NodePreviewComponent::paint(juce::Graphics& g) {
    const AppLookAndFeel& look = getAppLookAndFeel();
    const int height = getHeight();
    const int edge = height - 8;
    g.fillAll(look.getShadeColour().withAlpha(0.2f));
    const int current = mode();
    if (image_.isValid()) {
        const int w = image_.getWidth();
        const bool flat = current == 1;
        const juce::Rectangle<int> square(23, 4, std::min(edge, w), std::min(edge, w));
        // The checks go down before the image, so its transparent parts show them. Fields at the
        // border are cut to the square.
        if (current == 3) {
            for (int cy = 0; cy < square.getHeight(); cy += 30)
                for (int cx = 0; cx < square.getWidth(); cx += 30) {
                    g.setColour(juce::Colour(((cx + cy) / 30) % 2 == 0 ? 0xff6f6f6cu : 0xffcdc6c6u));
                    g.fillRect(square.getIntersection({square.getX() + cx, square.getY() + cy, 30, 30}));
                }
        }
        // After a resize the old image stays until the new one arrives, so the sizes can differ.
        // Flat mode keeps the top left corner, the other modes the centre: with an edge of 200 and
        // an image of 300, the sphere is cropped by 50 on each side.
        if (edge < w) {
            const int offset = flat ? 0 : (w - edge) / 2;
            g.drawImage(image_, 23, 4, edge, edge, offset, offset, edge, edge);
        } else {
            const int offset = flat ? 0 : (edge - w) / 2;
            g.drawImageAt(image_, 23 + offset, 4 + offset);
        }
    } else {
        g.setColour(juce::Colour(0xff202020));
        g.fillRect(24, 5, height - 10, height - 10);
        g.setColour(juce::Colour(0xffacacac));
        g.drawRect(23, 4, edge, edge, 1);
    }
    // The busy icon takes precedence, so an earlier failure is hidden while a new attempt is due
    // or running.
    if (needsRender() || requestId_ != 0) {
        g.drawImageWithin(recordImage(kBusyImage), 25, 6, 30, 30, juce::RectanglePlacement::centred);
    } else if (failed_) {
        g.drawImageWithin(recordImage(kFailureImage), 25, 6, 30, 30, juce::RectanglePlacement::centred);
    }
    // Cleared first and set only after the ruler is drawn, so it stays empty on every early
    // return.
    paintedRulerUnit_.clear();
    if (pixelDensity_ <= 0 || edge <= 0) return;
    const float metres = static_cast<float>(edge) / pixelDensity_;
    float factor = 1;
    const char* unit = rulerUnit(metres, &factor);
    // The ruler is given its length in the chosen unit: 0.05 m in centimetres is 5.
    juce::Image ruler = rulerCache_->ruler(kRulerColour, 25, edge, false, 0.0f, metres * factor);
    if (!ruler.isValid()) return;
    g.drawImageAt(ruler, height + 18, 4);
    g.setFont(look.getScaledFont(0.85f));
    g.setColour(kRulerColour.brighter(0.3f));
    g.drawText(unit, height + 18, 3, 20, 16, juce::Justification::topRight, false);
    paintedRulerUnit_ = unit;
}

// ---- controls

void NodePreviewComponent::setMode(MiniIconButton& button) {
    // Clicking the active mode does nothing, which avoids a needless render and keeps one button
    // switched on.
    if (button.getToggleState()) return;
    for (MiniIconButton* each : {flatButton_.get(), alphaButton_.get(), sphereButton_.get()})
        each->setToggleState(each == &button, juce::dontSendNotification);
    requestRender();
}

void NodePreviewComponent::buttonClicked(juce::Button* button) {
    if (button == flatButton_.get() || button == alphaButton_.get() || button == sphereButton_.get()) {
        setMode(static_cast<MiniIconButton&>(*button));
    } else if (button == settingsButton_.get()) {
        showSettingsMenu();
    } else if (button == customDensityToggle_.get()) {
        const bool custom = customDensityToggle_->getToggleState();
        densityBox_->setEnabled(custom);
        // Switching custom resolution on takes the density from the box; switching it off returns
        // to the preferences.
        applyDensity(custom ? static_cast<float>(densityBox_->getValue()) / kMetresPerInch : preferredPixelDensity());
    }
}

void NodePreviewComponent::applyDensity(float pixelsPerMetre) {
    // Written as a negation so that NaN is rejected along with zero and negative values.
    if (!(pixelsPerMetre > 0)) return;
    const float old = pixelDensity_;
    pixelDensity_ = pixelsPerMetre;
    // The tolerance is relative, so rounding alone starts no render: at 100 dpi the box's four
    // decimals shift the value by far less than one part in 100000.
    if (std::abs(pixelsPerMetre - old) > 1e-5f * std::abs(old)) requestRender();
}

void NodePreviewComponent::setPixelDensity(float pixelsPerMetre) { applyDensity(pixelsPerMetre); }

void NodePreviewComponent::pixelDensityChanged() {
    // A custom density takes priority, so a changed preference is ignored while the toggle is on.
    if (customDensityToggle_->getToggleState()) return;
    const float preferred = preferredPixelDensity();
    densityBox_->setValue(shownDpi(preferred), false);
    applyDensity(preferred);
}

void NodePreviewComponent::valueChanged(NumericBox& box) {
    if (&box == densityBox_.get())
        applyDensity(static_cast<float>(box.getValue()) / kMetresPerInch);
    else if (&box == samplesBox_.get())
        samplesChanged(currentSamples());
}

void NodePreviewComponent::samplesChanged(int samples) {
    MaterialPreviewManager* manager = previewManager();
    // A running request is given the new limit in place. If there is none, or the manager refuses,
    // the comparison below decides.
    if (requestId_ != 0 && manager != nullptr &&
        manager->setRequestMaxSamples(requestId_, static_cast<uint32_t>(samples))) {
        renderedSamples_ = samples;
        return;
    }
    // A lower count keeps the present image, which was requested with at least that many samples;
    // only a higher count needs a new render.
    if (samples > renderedSamples_) requestRender();
}

void NodePreviewComponent::showSettingsMenu() {
    const int width = std::max(1, getWidth() - 8);
    // The same panel serves the inline view and the popup, so it leaves this component before the
    // menu takes it. The menu does not own it, which is why the destructor closes an open popup
    // first.
    if (settingsPanel_->getParentComponent() == this) removeChildComponent(settingsPanel_.get());
    settingsPanel_->setSize(width, 73);
    layoutSettings(width);
    settingsPanel_->setVisible(true);
    juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(settingsButton_.get());
    juce::PopupMenu popup;
    popup.addCustomItem(1, *settingsPanel_, width, 73, false);
    popup.showMenuAsync(options);
}

}  // namespace Veltra
