// The out-of-core preferences page: its grid, the loading and storing of the three preferences and the refresh
// of the memory picture.
#include "preferences/OutOfCorePreferencesPanel.h"

#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "preferences/MemUsageComponent.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/GridLayout.h"
#include "widgets/NumericBox.h"
#include "widgets/TitleComponent.h"

namespace Veltra {

namespace {

// Edits three attributes of one settings node through a toggle and two number boxes, with a
// picture of the memory use below them. The constructor builds the grid, fills the widgets from
// the node and starts a timer. From then on the timer, the toggle and the RAM limit box refresh
// the picture from what the widgets hold. The node is written in applySettings alone, so edits
// stay on the page until its owner calls that.
constexpr int kRefreshIntervalMs = 3000;

// The machine's physical memory in GiB, as the RAM limit box's upper limit.
double physicalMemoryGiB() { return juce::SystemStats::getMemorySizeInMegabytes() / 1024.0; }

}  // namespace

OutOfCorePreferencesPanel::OutOfCorePreferencesPanel(Node* settings)
    : settings_(settings), layout_(std::make_unique<GridLayout>(*this)) {
    setName("out of core preferences");
    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);
    settingsTitle_ = lf.createTitle(this, "Out-of-core settings");
    grid.add(*settingsTitle_, 0, 0);
    explanation_ = lf.createLabel(
        this, juce::String::fromUTF8("Out of core rendering allows using your RAM memory to store textures.\n\n"
                                     "However keep in mind:\n"
                                     " \u2022 Rendering with out-of-core textures is slower than rendering with all "
                                     "textures in VRAM\n"
                                     " \u2022 Any RAM occupied with out-of-core textures is unavailable to other "
                                     "applications."));
    explanation_->setJustificationType(juce::Justification::topLeft);
    // The grid sizes a cell by its component; the text wraps into the page's width.
    explanation_->setSize(100, lf.getTextEditorHeight(6));
    grid.add(*explanation_, 0, 1);
    enableToggle_ = lf.createToggleButton(this, "Enable out of core textures", "Enable using RAM memory for textures");
    enableToggle_->addListener(this);
    grid.add(*enableToggle_, 0, 2);

    // Cells in the nested grid count from 0 again, column first and then row: labels stand in
    // column 0, boxes in column 1.
    grid.startNestedGrid(0, 3, 0, 3, 0, 0, -1, -1);
    ramLimitLabel_ = lf.createLabel(this, "RAM usage limit [GB]:");
    grid.add(*ramLimitLabel_, 0, 0);
    ramLimitBox_ = lf.createNumericBox(this);
    ramLimitBox_->setTooltip("Limit RAM usage. You need to leave some space for other applications and the "
                             "operating system to work.");
    ramLimitBox_->addListener(this);
    grid.add(*ramLimitBox_, 1, 0);
    headRoomLabel_ = lf.createLabel(this, "GPU head room [MB]:");
    grid.add(*headRoomLabel_, 0, 1);
    headRoomBox_ = lf.createNumericBox(this);
    headRoomBox_->setTooltip("Amount of free GPU memory to leave when assigning image textures. Needed for kernel "
                             "run time overhead.");
    // This box gets no listener: the head room is not part of the memory picture and is read when
    // the settings are stored.
    grid.add(*headRoomBox_, 1, 1);
    grid.setElasticityForAllRows(0.0f);
    grid.setColElasticity(0, 0.0f);
    grid.endNestedGrid();

    statisticsTitle_ = lf.createTitle(this, "Memory usage statistics");
    grid.add(*statisticsTitle_, 0, 4);
    memUsage_ = std::make_unique<MemUsageComponent>();
    addAndMakeVisible(*memUsage_);
    grid.add(*memUsage_, 0, 5);
    grid.setElasticityForAllRows(0.0f);
    // Comes after the call for all rows, which would overwrite it: row 5 alone takes the spare
    // height.
    grid.setRowElasticity(5, 100.0f);
    grid.endSetup();

    // Sizing leads to resized(), which updates the grid, so the set-up has to be finished by now.
    setSize(540, 426);
    loadSettings();
    startTimer(kRefreshIntervalMs);
}

// Stopped first, so that no tick reaches the widgets while they are being destroyed.
OutOfCorePreferencesPanel::~OutOfCorePreferencesPanel() { stopTimer(); }

// A null settings pointer becomes the null object, so the callers get a reference and need no
// check.
Node& OutOfCorePreferencesPanel::settings() const { return orNull(settings_); }

void OutOfCorePreferencesPanel::loadSettings() {
    Node& node = settings();
    const bool enabled = node.getAttributeValue<bool>(A_OUT_OF_CORE_ENABLED);
    // The toggle is set below without a notification, so buttonClicked does not run and the boxes
    // must be enabled or disabled here.
    ramLimitBox_->setEnabled(enabled);
    headRoomBox_->setEnabled(enabled);
    const double physical = physicalMemoryGiB();
    // The upper limit is this machine's memory: 16384 MB reported gives 16384 / 1024 = 16.
    ramLimitBox_->setLimits(0, physical, 0, physical);
    ramLimitBox_->setStep(0.01);
    headRoomBox_->setLimits(100, 10240, 100, 1024);
    headRoomBox_->setStep(1);
    enableToggle_->setToggleState(enabled, juce::dontSendNotification);
    constexpr float kPerGiB = 1.0f / 1073741824.0f;
    constexpr float kPerMiB = 1.0f / 1048576.0f;
    // The node holds bytes and the box GiB: a stored 8589934592 shows as 8. applySettings
    // multiplies by the same power of two, so the two factors must stay in step.
    ramLimitBox_->setValue(node.getAttributeValue<float>(A_OUT_OF_CORE_RAM_LIMIT) * kPerGiB, false);
    headRoomBox_->setValue(node.getAttributeValue<float>(A_OUT_OF_CORE_GPU_HEADROOM) * kPerMiB, false);
    refreshMemoryDisplay();
}

// Sets all three attributes before the one evaluation, so that the node is evaluated with the
// complete set.
void OutOfCorePreferencesPanel::applySettings() {
    Node& node = settings();
    node.setAttributeValue(A_OUT_OF_CORE_ENABLED, enableToggle_->getToggleState());
    node.setAttributeValue(A_OUT_OF_CORE_RAM_LIMIT, static_cast<float>(ramLimitBox_->getValue() * 1073741824.0));
    // A head room of 300 is stored as 300 * 1048576 = 314572800 bytes.
    node.setAttributeValue(A_OUT_OF_CORE_GPU_HEADROOM, static_cast<float>(headRoomBox_->getValue()) * 1048576.0f);
    node.evaluate(false, true);
}

// Reads the widgets and not the node, so the picture follows edits that are not stored yet.
void OutOfCorePreferencesPanel::refreshMemoryDisplay() {
    const double limit = ramLimitBox_->getValue();
    memUsage_->setOutOfCoreState(enableToggle_->getToggleState(), limit > 0 ? static_cast<uint64_t>(limit) : 0);
}

void OutOfCorePreferencesPanel::resized() { layout_->update(); }

void OutOfCorePreferencesPanel::timerCallback() { refreshMemoryDisplay(); }

void OutOfCorePreferencesPanel::buttonClicked(juce::Button* button) {
    if (button != enableToggle_.get()) return;
    const bool enabled = enableToggle_->getToggleState();
    ramLimitBox_->setEnabled(enabled);
    headRoomBox_->setEnabled(enabled);
    refreshMemoryDisplay();
}

void OutOfCorePreferencesPanel::valueChanged(NumericBox& box) {
    if (&box == ramLimitBox_.get()) refreshMemoryDisplay();
}

}  // namespace Veltra
