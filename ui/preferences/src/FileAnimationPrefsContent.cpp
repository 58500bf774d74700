// The file animation dialog's content: its grid, reading the item's current animation, the timing
// arithmetic in frames or seconds, adding files through the chooser seam, and writing the animator.
#include "preferences/FileAnimationPrefsContent.h"

#include <cmath>
#include <sstream>

#include "app/FileChoosers.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/RefArrays.h"
#include "inspector/EditTransaction.h"
#include "services/AppServices.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/Node.h"
#include "nodes/NodeItem.h"
#include "nodes/Project.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "preferences/AnimatedFileListComponent.h"
#include "widgets/GridLayout.h"
#include "widgets/MiniIconButton.h"
#include "widgets/NumericBox.h"
#include "widgets/RecordImage.h"

namespace Veltra {

namespace {

// The frame rate of A_FRAMES_PER_SECOND's default, used without a project (no time is divided by zero).
constexpr float kDefaultFrameRate = 24.0f;
constexpr int kTimeDisplaySeconds = 1;
// The records of the up, down and remove images.
constexpr int kMoveUpImage = 5;
constexpr int kMoveDownImage = 4;
constexpr int kRemoveImage = 20;
constexpr int kFileListWidth = 400;
constexpr int kFileListHeight = 300;
constexpr double kFloatMax = 3.4028235e38;

float projectFrameRate() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    Node* settings = project != nullptr ? project->projectSettings() : nullptr;
    const float rate = settings != nullptr ? settings->getAttributeValue<float>(A_FRAMES_PER_SECOND) : 0.0f;
    return std::isfinite(rate) && rate > 0.0f ? rate : kDefaultFrameRate;
}

juce::String frameRateText(float rate) {
    std::ostringstream text;
    text << rate;
    return juce::String(text.str()) + " FPS";
}

}  // namespace

const std::vector<ComboBoxItem>& animationModeItems() {
    static const std::vector<ComboBoxItem> items = {
        {"Once", ANIMATION_ONCE}, {"Loop", ANIMATION_LOOP}, {"Ping-pong", ANIMATION_PINGPONG}};
    return items;
}

std::unique_ptr<FileAnimationPrefsComponent> FileAnimationPrefsContent::make(NodeItem* item) {
    return std::make_unique<FileAnimationPrefsContent>(item);
}

FileAnimationPrefsContent::FileAnimationPrefsContent(NodeItem* item)
    : item_(item), layout_(std::make_unique<GridLayout>(*this)) {
    frameRate_ = projectFrameRate();
    Node* preferences = AppServices::localPreferences();
    const int display = preferences != nullptr ? preferences->getAttributeValue<int32_t>(A_TIME_DISPLAY) : 0;
    // Any value but seconds takes the frames layout, the preference's default.
    framesDisplay_ = display != kTimeDisplaySeconds;

    AppLookAndFeel& lf = getAppLookAndFeel();
    GridLayout& grid = *layout_;
    grid.startSetup(-1, -1, -1, -1);

    grid.startNestedGrid(0, 0, 1, 0, 0, 0, -1, -1);
    fileList_ = std::make_unique<AnimatedFileListComponent>();
    addAndMakeVisible(*fileList_);
    fileList_->setSize(kFileListWidth, kFileListHeight);
    grid.add(*fileList_, 0, 0);
    grid.startNestedGrid(1, 0, 1, 0, 0, 0, -1, -1);
    moveUpButton_ = lf.createMiniIconButton(this, recordImage(kMoveUpImage), "Move selected file up.");
    moveDownButton_ = lf.createMiniIconButton(this, recordImage(kMoveDownImage), "Move selected file down.");
    removeButton_ = lf.createMiniIconButton(this, recordImage(kRemoveImage), "Remove selected file from list.");
    uint32_t row = 0;
    for (MiniIconButton* button : {moveUpButton_.get(), moveDownButton_.get(), removeButton_.get()}) {
        button->addListener(this);
        grid.add(*button, 0, row++);
    }
    grid.setElasticityForAllRows(0.0f);
    grid.setElasticityForAllCols(0.0f);
    grid.endNestedGrid();
    grid.setColElasticity(1, 0.0f);
    grid.endNestedGrid();

    grid.startNestedGrid(0, 1, 1, 1, 0, 0, -1, -1);
    const bool packaged = item_ != nullptr && !item_->getAttributeValue<std::string>(A_PACKAGE).empty();
    addFilesButton_ = lf.createTextButton(
        this, "Add files...",
        packaged ? "Adding new files to animations within a package is not supported" : "Load files from disk.");
    addFilesButton_->setEnabled(!packaged);
    addFilesButton_->addListener(this);
    grid.add(*addFilesButton_, 0, 0);
    clearButton_ = lf.createTextButton(this, "Clear", "Clear all animations.");
    clearButton_->addListener(this);
    grid.add(*clearButton_, 1, 0);
    grid.setElasticityForAllRows(0.0f);
    grid.endNestedGrid();

    modeLabel_ = lf.createLabel(this, "Animation mode:");
    grid.add(*modeLabel_, 0, 2);
    const std::vector<ComboBoxItem>& modes = animationModeItems();
    modeBox_ = lf.createComboBox(this, juce::String(), modes.data(), static_cast<int>(modes.size()));
    modeBox_->setSelectedId(ANIMATION_ONCE, juce::dontSendNotification);
    modeBox_->addListener(this);
    grid.add(*modeBox_, 1, 2);

    frameRateCaption_ = lf.createLabel(this, "Framerate:");
    grid.add(*frameRateCaption_, 0, 3);
    frameRateLabel_ = lf.createLabel(this, frameRateText(frameRate_));
    grid.add(*frameRateLabel_, 1, 3);

    startLabel_ = lf.createLabel(this, framesDisplay_ ? "Starting frame:" : "Starting time (seconds):");
    grid.add(*startLabel_, 0, 4);
    startField_ = lf.createNumericBox(this, framesDisplay_ ? 1.0 : 0.01);
    grid.add(*startField_, 1, 4);

    perFileLabel_ = lf.createLabel(this, framesDisplay_ ? "Frames per file:" : "Seconds per image:");
    grid.add(*perFileLabel_, 0, 5);
    perFileField_ = lf.createNumericBox(this, framesDisplay_ ? 1.0 : 0.01);
    if (framesDisplay_) perFileField_->setLimits(1.0, kFloatMax, 0.001, 100.0);
    perFileField_->setLogarithmic(false);
    perFileField_->addListener(this);
    grid.add(*perFileField_, 1, 5);

    totalLabel_ = lf.createLabel(this, framesDisplay_ ? "Total frames:" : "Duration:");
    grid.add(*totalLabel_, 0, 6);
    totalField_ = lf.createNumericBox(this, framesDisplay_ ? 1.0 : 0.01);
    if (framesDisplay_)
        totalField_->setLimits(1.0, kFloatMax, 1.0, 4000.0);
    else
        totalField_->setLimits(1e-5, 1000000.0, 1.0, 3600.0);
    totalField_->setLogarithmic(false);
    totalField_->addListener(this);
    grid.add(*totalField_, 1, 6);

    grid.setElasticityForAllRows(0.0f);
    grid.setRowElasticity(0, 1.0f);
    grid.setColElasticity(0, 0.0f);
    grid.endSetup();
    setSize(grid.width(), grid.height());

    loadAnimation();
}

FileAnimationPrefsContent::~FileAnimationPrefsContent() = default;

juce::Button& FileAnimationPrefsContent::moveUpButton() { return *moveUpButton_; }
juce::Button& FileAnimationPrefsContent::moveDownButton() { return *moveDownButton_; }
juce::Button& FileAnimationPrefsContent::removeButton() { return *removeButton_; }

void FileAnimationPrefsContent::resized() { layout_->update(); }

RegularAnimator* FileAnimationPrefsContent::currentAnimator() const {
    if (item_ == nullptr) return nullptr;
    return dynamic_cast<RegularAnimator*>(item_->attributes().attribute(A_FILENAME).animator().get());
}

void FileAnimationPrefsContent::setFileControlsEnabled(bool enabled) {
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             fileList_.get(), perFileField_.get(), moveUpButton_.get(), moveDownButton_.get(), removeButton_.get(),
             clearButton_.get(), modeBox_.get()})
        control->setEnabled(enabled);
    totalField_->setEnabled(enabled && mode_ != ANIMATION_ONCE);
}

void FileAnimationPrefsContent::loadAnimation() {
    RegularAnimator* animator = currentAnimator();
    if (animator == nullptr) {
        setFileControlsEnabled(false);
        return;
    }
    const std::vector<float> times = animator->pattern();
    const auto* values = dynamic_cast<const ConstRefArray<char const*>*>(animator->values().get());
    mode_ = animator->animationType();
    // The callback runs from the message loop, after construction.
    modeBox_->setSelectedId(static_cast<int>(mode_), juce::sendNotificationAsync);
    if (mode_ == ANIMATION_ONCE) totalField_->setEnabled(false);
    if (values == nullptr || values->empty()) {
        setFileControlsEnabled(false);
        return;
    }
    fileList_->setFiles(*values, times);
    period_ = animator->period();

    double start = 0.0, perFile = 1.0, total = 1.0;
    if (!times.empty()) {
        const double t0 = times[0];
        const double span = static_cast<double>(animator->endTime()) - t0;
        if (framesDisplay_) {
            start = t0 * frameRate_;
            perFile = times.size() > 1 ? (static_cast<double>(times[1]) - t0) * frameRate_ : 1.0;
            total = span * frameRate_;
        } else {
            start = t0;
            perFile = span / static_cast<double>(values->size());
            total = span;
        }
    }
    startField_->setValue(start, false);
    perFileField_->setValue(perFile, false);
    totalField_->setValue(total, false);
    fileList_->refresh();
}

void FileAnimationPrefsContent::comboBoxChanged(juce::ComboBox* box) {
    if (box != modeBox_.get()) return;
    const int id = modeBox_->getSelectedId();
    if (id != 0) mode_ = static_cast<AnimationType>(id);
    totalField_->setEnabled(mode_ != ANIMATION_ONCE);
    updatePeriod();
}

void FileAnimationPrefsContent::updatePeriod() {
    const double files = static_cast<double>(fileList_->files().size());
    double secondsPerFile = perFileField_->getValue();
    if (framesDisplay_) secondsPerFile /= frameRate_;
    switch (mode_) {
        case ANIMATION_LOOP:
        case ANIMATION_PINGPONG:
            period_ = static_cast<float>(secondsPerFile) * static_cast<float>(totalField_->getValue());
            break;
        case ANIMATION_ONCE:
            totalField_->setValue(perFileField_->getValue() * files, false);
            period_ = static_cast<float>(framesDisplay_ ? totalField_->getValue() / frameRate_
                                                        : totalField_->getValue());
            break;
    }
}

void FileAnimationPrefsContent::rebuildSampleTimes() {
    if (fileList_->files().empty()) return;
    float a = static_cast<float>(startField_->getValue());
    float b = static_cast<float>(perFileField_->getValue());
    std::vector<float>& times = fileList_->sampleTimes();
    times.clear();
    double c;
    if (framesDisplay_) {
        a /= frameRate_;
        b /= frameRate_;
        c = totalField_->getValue();
    } else {
        c = frameRate_ * totalField_->getValue();
    }
    uint64_t count = c >= 1.0 && std::isfinite(c) ? static_cast<uint64_t>(std::min(c, 1.8e19)) : 0;
    if (c >= 1.0 && !std::isfinite(c)) count = kMaxAnimationSampleTimes + 1;
    if (count > kMaxAnimationSampleTimes) {
        logError("File animation: %.9g sample times asked for, only the first %llu are built", c,
                 static_cast<unsigned long long>(kMaxAnimationSampleTimes));
        count = kMaxAnimationSampleTimes;
    }
    times.reserve(count);
    for (uint64_t i = 0; i < count; ++i) times.push_back(a + static_cast<float>(i) * b);
}

void FileAnimationPrefsContent::valueChanged(NumericBox& box) {
    if (fileList_->files().empty()) return;
    if (&box == perFileField_.get() && mode_ == ANIMATION_ONCE)
        totalField_->setValue(perFileField_->getValue() * static_cast<double>(fileList_->files().size()), true);
    rebuildSampleTimes();
}

void FileAnimationPrefsContent::buttonClicked(juce::Button* button) {
    if (button == clearButton_.get()) {
        if (currentAnimator() == nullptr) return;
        cleared_ = true;
        fileList_->files().clear();
        fileList_->sampleTimes().clear();
        fileList_->refresh();
        perFileField_->setValue(0.0, false);
        totalField_->setValue(0.0, false);
        setFileControlsEnabled(false);
    } else if (button == addFilesButton_.get()) {
        addFiles();
        setFileControlsEnabled(true);
    } else if (button == moveUpButton_.get()) {
        fileList_->moveSelectedUp();
    } else if (button == moveDownButton_.get()) {
        fileList_->moveSelectedDown();
    } else if (button == removeButton_.get()) {
        fileList_->removeSelected();
        updatePeriod();
        rebuildSampleTimes();
    }
}

void FileAnimationPrefsContent::addFiles() {
    const bool wasEmpty = fileList_->files().empty();
    const AttributeId folderPreference = lastDirectoryAttribute(item_);
    Node* preferences = AppServices::localPreferences();
    const std::string stored =
        preferences != nullptr ? preferences->getAttributeValue<std::string>(folderPreference) : std::string();

    VeltraFileChooserRequest request;
    request.title = "Choose files";
    request.mode = VeltraFileChooserRequest::OPEN;
    request.multiple = true;
    if (stored.empty()) {
        request.start = FileName(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                                     .getFullPathName()
                                     .toStdString());
    } else {
        const FileName start(stored);
        if (start.isAbsolute())
            request.start = start;
        else
            logError("FileName::toJuceFile() can be called only on absolute file names");
    }

    VeltraFileChooser* chooser = installedVeltraFileChooser();
    const std::vector<FileName> chosen = chooser != nullptr ? chooser->showFiles(request) : std::vector<FileName>();
    if (!chosen.empty()) {
        for (const FileName& file : chosen) fileList_->files().push_back(file.getFullString());
        if (chosen.size() >= 2) {
            if (preferences != nullptr) {
                preferences->setAttributeValue(folderPreference, chosen.front().getFullString());
                preferences->evaluate(false, true);
            }
            cleared_ = false;
            totalField_->setValue(static_cast<double>(chosen.size()), true);
        }
        fileList_->refresh();
    }
    if (wasEmpty) perFileField_->setValue(1.0, true);
    updatePeriod();
    rebuildSampleTimes();
}

void FileAnimationPrefsContent::applyAnimation() {
    updatePeriod();
    rebuildSampleTimes();
    if (item_ == nullptr) return;
    const std::vector<std::string>& files = fileList_->files();
    if (files.empty() || cleared_) {
        applyEdit(item_, A_FILENAME, UndoGrouping{}, [](NodeItem& item) { item.setAnimator(A_FILENAME, nullptr, 0); });
        return;
    }
    double start = startField_->getValue();
    double total = totalField_->getValue();
    if (framesDisplay_) {
        start /= frameRate_;
        total /= frameRate_;
    }
    const float endTime = mode_ == ANIMATION_ONCE ? kEndTimeAuto : static_cast<float>(start + total);
    RefPtr<RegularAnimator> animator = new RegularAnimator(fileList_->sampleTimes(), period_, endTime);
    RefPtr<ConstRefArray<char const*>> values =
        new ConstRefArray<char const*>(adoptStrings, copyStdStringArray(files.data(), files.size()), files.size());
    const auto textType = static_cast<AttributeType>(item_->attributes().attribute(A_FILENAME).info().type);
    animator->setValues(values, mode_, textType);
    // One undo step that records the attribute with its animator; the item is evaluated at once.
    applyEdit(item_, A_FILENAME, UndoGrouping{}, [&](NodeItem& item) { item.setAnimator(A_FILENAME, animator, 0); });
}

namespace {

// Installs the content's factory in the inspector's seam when the library is linked.
const bool kFactoryInstalled = [] {
    FileAnimationPrefsComponent::setFactory(&FileAnimationPrefsContent::make);
    return true;
}();

}  // namespace

}  // namespace Veltra
