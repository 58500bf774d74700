// The content of the preferences dialog: the tabs "Application", "Controls", "Devices", "Out-of-core", "Import",
// "Modules" and "Export" with their pages over the nodes of the application settings graph. The pages read the
// stored values when built and write nothing until applySettings, which stores every page in a fixed order,
// evaluates the local preferences node, keeps the preferences in their file and repaints the main window. The
// import preference nodes are written but never evaluated here. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ApplicationPreferencesComponent;
class CollapsiblePanelStack;
class ControlsPreferencesComponent;
class CudaDeviceManagerComponent;
class ExportPreferencesComponent;
class GeometryPreferencesPanel;
class ModuleComponent;
class OutOfCorePreferencesPanel;
class PreferencesTabComponent;
class VolumePreferencesPanel;

class PreferencePanelComponent : public juce::Component {
public:
    // Fetches the settings nodes from the application; a missing node is replaced by the null node.
    PreferencePanelComponent();
    static std::unique_ptr<PreferencePanelComponent> create();
    ~PreferencePanelComponent() override;

    void applySettings();

    PreferencesTabComponent& tabs() { return *tabs_; }
    CollapsiblePanelStack& importStack() { return *importStack_; }
    juce::ToggleButton& editBeforeLoadingToggle() { return *editToggle_; }
    ModuleComponent& modulesPage() { return *modules_; }
    ExportPreferencesComponent& exportPage() { return *export_; }

    void resized() override;

private:
    void applyVolumeImportSettings();

    ApplicationPreferencesComponent* application_ = nullptr;
    ControlsPreferencesComponent* controls_ = nullptr;
    CollapsiblePanelStack* importStack_ = nullptr;
    juce::ToggleButton* editToggle_ = nullptr;
    GeometryPreferencesPanel* objPanel_ = nullptr;
    GeometryPreferencesPanel* alembicPanel_ = nullptr;
    VolumePreferencesPanel* vdbPanel_ = nullptr;
    CudaDeviceManagerComponent* devices_ = nullptr;
    OutOfCorePreferencesPanel* outOfCore_ = nullptr;
    ModuleComponent* modules_ = nullptr;
    ExportPreferencesComponent* export_ = nullptr;
    std::unique_ptr<PreferencesTabComponent> tabs_;
};

// The body of the "Show preferences" command: the dialog over the main window; Ok applies it. Always true.
bool showPreferencesDialog();

}  // namespace Veltra
