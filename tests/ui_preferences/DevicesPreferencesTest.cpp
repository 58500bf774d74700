// The devices preferences page over the CPU driver and a real device manager: the driver check, the rows of
// an unsupported and a supported device, their facts, switches clicked with the window system's pointer, Ok
// and Cancel against the render threads, and the memory display's sizes and bar.
#include "PreferencesFixture.h"
#include "cuda_driver/CpuDriverConfig.h"
#include "cuda_driver/DriverApi.h"
#include "devices/CudaDevice.h"
#include "devices/CudaRenderDeviceManager.h"
#include "preferences/BarMeter.h"
#include "preferences/CudaDeviceManagerComponent.h"
#include "preferences/DevMemUsageDisplay.h"
#include "preferences/DeviceListBoxModel.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/FakeRenderDevice.h"
#include "rendertestsupport/ScriptedRenderSeams.h"
#include "rendertestsupport/TestRenderThread.h"

namespace prefs_test {
namespace {

using namespace Veltra;

// A render device whose facts are those of the CPU driver's device of the same ordinal, set by the test on the
// CudaDevice fields; supported from compute model 2.0 on.
class FactDevice : public testsupport::FakeRenderDevice, public CudaDevice {
public:
    // The ordinal selects the driver's device, while the index is the render device number handed
    // to both bases. makeDevices uses the same number for the two.
    FactDevice(int32_t ordinal, uint32_t index) : FakeRenderDevice(index), CudaDevice(ordinal, index) {}
    // With the devices of makeDevices this makes the 1.0 device unsupported and the 6.1 device
    // supported.
    bool isSupported() const override { return computeMajor >= 2; }
    // The qualifier is needed: inside this class a plain name means this method, not the field of
    // CudaDevice.
    std::string name() const override { return CudaDevice::name; }
    uint64_t runtimeDataMemory() const override { return amounts[0]; }
    uint64_t filmBufferMemory() const override { return amounts[1]; }
    uint64_t geometryMemory() const override { return amounts[2]; }
    uint64_t nodeSystemDataMemory() const override { return amounts[3]; }
    uint64_t imageTextureMemory() const override { return amounts[4]; }

    // Bytes in the order of the five getters above: runtime, film buffer, geometry, node system,
    // image textures. They are all 0 until a test sets them.
    uint64_t amounts[5] = {};
};

class DevicesPage : public PreferencesTest {
protected:
    // Takes things down from user to used. The page goes first, then the global pointers stop
    // referring to this manager, and only then is the manager destroyed. The target follows, since
    // the manager holds a raw pointer to it, and the driver gets its default configuration back
    // last.
    void TearDown() override {
        page.reset();
        SettingsServices::setDeviceAccess(previousAccess_);
        setRenderDeviceManager(previousManager_);
        manager.reset();
        target.reset();
        configureCpuDriver(CpuDriverConfig{});
        PreferencesTest::TearDown();
    }

    // The CPU driver with the version and an old (1.0) and a current (6.1) device, the manager over them.
    void makeDevices(int driverVersion) {
        CpuDriverConfig config;
        config.driverVersion = driverVersion;
        config.devices = {CpuDeviceConfig{"Old GPU", 1, 0}, CpuDeviceConfig{"New GPU", 6, 1}};
        // The configuration is installed before cuInit and before the devices below are built,
        // because their ordinals 0 and 1 refer to the two entries in it.
        configureCpuDriver(config);
        cudaDriver().cuInit(0);
        std::vector<std::unique_ptr<RenderDevice>> owned;
        for (int32_t i = 0; i < 2; ++i) {
            auto device = std::make_unique<FactDevice>(i, static_cast<uint32_t>(i));
            // The raw pointer is taken before the move, which leaves the unique_ptr null. The
            // manager ends up owning the devices, so these pointers are valid only until it is
            // reset.
            devices.push_back(device.get());
            owned.push_back(std::move(device));
        }
        target = std::make_unique<RenderTarget>(std::make_unique<testsupport::ScriptedSceneGraph>(),
                                                std::make_unique<testsupport::ScriptedRenderDataCompiler>());
        manager = std::make_unique<CudaRenderDeviceManager>(target.get(), std::move(owned));
        // The setter returns the manager installed before, which TearDown puts back. The device
        // access below works the same way.
        previousManager_ = setRenderDeviceManager(manager.get());
        previousAccess_ = SettingsServices::setDeviceAccess(&manager->deviceAccess());
    }

    // Constructing the page is enough to show the devices, with no separate load call, so the
    // tests set device facts and activity before calling this.
    CudaDeviceManagerComponent& showPage() {
        page = std::make_unique<CudaDeviceManagerComponent>(&preferences());
        showOnDialogBackground(*page);
        return *page;
    }

    // The middle of the cell of the row and column, in the table's coordinates.
    juce::Point<float> cellCentre(int row, int column) {
        juce::TableListBox& table = page->table();
        // JUCE takes the column id first and the row second, the reverse of this helper's order.
        // The last argument asks for a position relative to the table itself, which is what the
        // click needs.
        const juce::Rectangle<int> cell = table.getCellPosition(column, row, true);
        const juce::Rectangle<int> rowArea = table.getRowPosition(row, true);
        // The x lies 10 pixels in from the left edge of the cell, however wide the column is; only
        // the y is a centre.
        return {static_cast<float>(cell.getX() + 10), static_cast<float>(rowArea.getCentreY())};
    }

    // A click of the window system's pointer in the cell.
    void clickCell(int row, int column) {
        const juce::Point<float> at = cellCentre(row, column);
        clickWhenUnderPointer(page->table(), at.x, at.y);
    }

    std::vector<int> stored(AttributeId id) {
        std::vector<int> values;
        const Attribute& attribute = preferences().attributes().attribute(id);
        // A null array leaves the result empty, so an attribute without a list and one with an
        // empty list read the same here. The reference keeps the data alive while it is copied.
        const RefPtr<ConstRefArray<int>> array = attribute.getIntArray();
        if (array) values.assign(array->data(), array->data() + array->size());
        return values;
    }

    std::vector<FactDevice*> devices;
    // The render thread the supported device is given; it outlives the manager.
    testsupport::TestRenderThread thread;
    // Declared ahead of the manager so that it is destroyed after it, even without the resets in
    // TearDown.
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<CudaRenderDeviceManager> manager;
    std::unique_ptr<CudaDeviceManagerComponent> page;

private:
    RenderDeviceManager* previousManager_ = nullptr;
    RenderDeviceAccess* previousAccess_ = nullptr;
};

TEST_F(DevicesPage, AnOldDriverShowsTheMessageInRedAndNoTable) {
    // The thousands give the major version and the rest the minor one: 7049 reads as 7.49, just
    // below the required 7.50.
    makeDevices(7049);
    showPage();
    EXPECT_EQ(page->driverVersion().getText(), "7.49");
    EXPECT_FALSE(page->table().isVisible());
    const juce::Label& message = page->driverMessage();
    ASSERT_TRUE(message.isVisible());
    EXPECT_TRUE(message.getText().startsWith("CUDA driver must be at least of version 7.50. CUDA initialisation"));
    // Some pixel of the text is drawn in the error colour.
    const juce::Image snapshot = const_cast<juce::Label&>(message).createComponentSnapshot(message.getLocalBounds());
    const juce::Colour red = getAppLookAndFeel().getErrorColour();
    // Only an exact match counts. Smoothed glyph edges blend with the background, so the search
    // goes on until it meets one fully covered pixel.
    bool found = false;
    for (int y = 0; y < snapshot.getHeight() && !found; ++y)
        for (int x = 0; x < snapshot.getWidth() && !found; ++x) found = snapshot.getPixelAt(x, y) == red;
    EXPECT_TRUE(found);
    screenshot();
}

TEST_F(DevicesPage, TheSupportedDeviceIsSelectedWithItsFacts) {
    makeDevices(7050);
    FactDevice& current = *devices[1];
    // 4294967296 bytes divided by 1048576 gives the 4096 MB expected below.
    current.totalMemory = 4294967296ull;
    // The rate is in kHz and loses its fraction: 1215500 / 1000 is 1215.5, shown as 1215 MHz.
    current.clockRate = 1215500;
    // A core count of 0 stands for unknown and is shown as "?".
    current.coreCount = 0;
    current.multiprocessorCount = 28;
    current.kernelTimeout = true;
    current.integrated = true;
    current.CudaDevice::pciBusId = 3;
    current.CudaDevice::pciDeviceId = 7;
    showPage();
    EXPECT_EQ(page->getWidth(), 540);
    EXPECT_EQ(page->getHeight(), 570);
    EXPECT_EQ(page->driverVersion().getText(), "7.50");
    EXPECT_TRUE(page->table().isVisible());
    EXPECT_FALSE(page->driverMessage().isVisible());
    ASSERT_EQ(page->model().rows().size(), 2u);
    // Rows are numbered from 1 while devices count from 0, so device 0 is "1:". The unsupported
    // device keeps its row.
    EXPECT_EQ(page->model().rows()[0].name, "1: Old GPU (compute model 1.0)");
    EXPECT_FALSE(page->model().rows()[0].supported);
    EXPECT_EQ(page->model().rows()[1].name, "2: New GPU (compute model 6.1)");
    // The selection lands on the supported device although it is not the first row.
    EXPECT_EQ(page->table().getSelectedRow(), 1);
    using F = CudaDeviceManagerComponent;
    EXPECT_EQ(page->factValue(F::kMemorySize).getText(), "4096 MB");
    EXPECT_EQ(page->factValue(F::kClockRate).getText(), "1215 MHz");
    EXPECT_EQ(page->factValue(F::kCudaCores).getText(), "?");
    EXPECT_EQ(page->factValue(F::kMultiProcessors).getText(), "28");
    EXPECT_EQ(page->factValue(F::kRuntimeLimit).getText(), "yes");
    EXPECT_EQ(page->factValue(F::kIntegrated).getText(), "yes");
    EXPECT_EQ(page->factValue(F::kPciBusId).getText(), "3");
    EXPECT_EQ(page->factValue(F::kPciDeviceId).getText(), "7");
    // The device column takes what the fixed columns, at least 60, 90 and 120 wide, leave.
    juce::TableHeaderComponent& header = page->table().getHeader();
    // The sum starts with the 20 pixels the device column leaves free. If the three columns had
    // just their least widths, the sum would be 20 + 60 + 90 + 120 = 290, and the device column
    // would get the table's width less 290.
    int fixed = 20;
    // The first entry names std::pair so that the element type of the list can be deduced; the
    // other two convert to it.
    for (const auto& [column, least] : {std::pair{DeviceListBoxModel::kActiveColumn, 60},
                                        {DeviceListBoxModel::kPriorityColumn, 90},
                                        {DeviceListBoxModel::kTonemapColumn, 120}}) {
        EXPECT_GE(header.getColumnWidth(column), least) << column;
        fixed += header.getColumnWidth(column);
    }
    EXPECT_EQ(header.getColumnWidth(DeviceListBoxModel::kDeviceColumn), page->table().getWidth() - fixed);
    // Every switch's word shows whole.
    getAppLookAndFeel().clearCutTexts();
    screenshot();
    EXPECT_TRUE(getAppLookAndFeel().cutTexts().isEmpty()) << getAppLookAndFeel().cutTexts().joinIntoString(", ");
}

TEST_F(DevicesPage, ClicksSwitchOnlySupportedRowsAndOkStopsTheDeviceTurnedOff) {
    makeDevices(7050);
    // The thread must be handed over before startRenderThreads, which is what gives it to the
    // device.
    devices[1]->setRenderThreadToCreate(&thread);
    manager->setActiveDevices({0, 1});
    manager->startRenderThreads();
    ASSERT_NE(devices[1]->renderThread(), nullptr);
    showPage();

    // Row 0 is unsupported. The click neither turns it on, although index 0 was in the list given
    // to the manager, nor moves the selection away from row 1.
    clickCell(0, DeviceListBoxModel::kActiveColumn);
    EXPECT_FALSE(page->model().rows()[0].active);
    EXPECT_EQ(page->table().getSelectedRow(), 1);
    clickCell(1, DeviceListBoxModel::kActiveColumn);
    EXPECT_FALSE(page->model().rows()[1].active);
    EXPECT_EQ(page->table().getSelectedRow(), 1);
    // Nothing reaches the manager before Ok.
    EXPECT_TRUE(manager->deviceActivity(1));

    page->applySettings();
    EXPECT_FALSE(manager->deviceActivity(1));
    // Applying has to do more than clear the flag: the device must also have let go of its render
    // thread.
    EXPECT_EQ(devices[1]->renderThread(), nullptr);
    EXPECT_EQ(stored(A_ACTIVE_RENDER_DEVICES_LIST), std::vector<int>{});
    // Turning a device off empties only the active list. The priority and tonemap lists still hold
    // both indices, the unsupported device's included.
    EXPECT_EQ(stored(A_RENDER_PRIORITY_LIST), (std::vector<int>{0, 1}));
    EXPECT_EQ(stored(A_TONEMAP_RENDER_DEVICES_LIST), (std::vector<int>{0, 1}));
}

TEST_F(DevicesPage, WithoutOkTheDevicesKeepRunning) {
    makeDevices(7050);
    devices[1]->setRenderThreadToCreate(&thread);
    manager->setActiveDevices({1});
    manager->startRenderThreads();
    showPage();
    clickCell(1, DeviceListBoxModel::kActiveColumn);
    EXPECT_FALSE(page->model().rows()[1].active);
    // Closing the page without applySettings drops the switch made in its model, so the manager,
    // the thread and the attributes stay as they were.
    page.reset();
    EXPECT_TRUE(manager->deviceActivity(1));
    EXPECT_NE(devices[1]->renderThread(), nullptr);
    EXPECT_FALSE(anyAttributeChanged());
}

TEST_F(DevicesPage, ClickingTheDeviceCellSelectsTheRow) {
    makeDevices(7050);
    showPage();
    // Even an unsupported row can be selected through its name, unlike a click on its switch,
    // which leaves the selection alone.
    clickCell(0, DeviceListBoxModel::kDeviceColumn);
    EXPECT_EQ(page->table().getSelectedRow(), 0);
}

TEST_F(DevicesPage, NoDevicesLeaveTheInfoUnsetAndStoreEmptyLists) {
    CpuDriverConfig config;
    // Emptied explicitly, so the test does not depend on what a default configuration lists.
    config.devices.clear();
    config.driverVersion = 7050;
    configureCpuDriver(config);
    showPage();
    EXPECT_EQ(page->model().rows().size(), 0u);
    EXPECT_EQ(page->table().getSelectedRow(), -1);
    // "NA" means that no device is selected, as opposed to "?", which marks an unknown fact of a
    // selected one.
    EXPECT_EQ(page->factValue(CudaDeviceManagerComponent::kMemorySize).getText(), "NA");
    page->applySettings();
    EXPECT_EQ(stored(A_ACTIVE_RENDER_DEVICES_LIST), std::vector<int>{});
}

TEST_F(DevicesPage, MemoryAmountsShowAsSizes) {
    makeDevices(7050);
    // The three amounts sit around the unit changes: 1 takes the singular, 1023 is the last value
    // shown in bytes, and 1536 / 1024 gives 1.5 KB.
    devices[1]->amounts[0] = 1;
    devices[1]->amounts[1] = 1023;
    devices[1]->amounts[2] = 1536;
    // More free and used memory than the device has leaves nothing unavailable.
    devices[1]->setMemoryUsage({2048, 4096, 4096});
    showPage();
    DevMemUsageDisplay& display = page->memoryDisplay();
    EXPECT_EQ(display.value(DevMemUsageDisplay::kRuntime).getText(), "1 byte");
    EXPECT_EQ(display.value(DevMemUsageDisplay::kFilmBuffer).getText(), "1023 bytes");
    EXPECT_EQ(display.value(DevMemUsageDisplay::kGeometry).getText(), "1.5 KB");
    // The difference would be negative here. It must stop at 0 instead of wrapping round to a huge
    // unsigned size.
    EXPECT_EQ(display.value(DevMemUsageDisplay::kUnavailable).getText(), "0 bytes");
    // The total is shown in whole megabytes, so a few kilobytes come out as 0.
    EXPECT_EQ(display.totalValue().getText(), "0 MB");
}

TEST(BarMeterPainting, EntriesFillFromTheirEdges) {
    Veltra::AppLookAndFeel lookAndFeel;
    BarMeter bar;
    bar.setSize(100, 10);
    const juce::Colour a(0xffff0000), b(0xff00ff00), c(0xff0000ff);
    // The fractions are of the 100-pixel width, and the flag makes an entry fill from the right.
    // Entries from the left follow one another: 0.3 covers pixels 0 to 29 and 0.2 covers 30 to 49.
    // The last one, 0.25, covers 75 to 99.
    bar.setEntries({{0.3f, a, false}, {0.2f, b, false}, {0.25f, c, true}});
    const juce::Image image = bar.createComponentSnapshot(bar.getLocalBounds());
    struct Span {
        int from, to;
        juce::Colour colour;
    };
    for (const Span& span : {Span{0, 29, a}, Span{30, 49, b}, Span{75, 99, c}})
        for (int x = span.from; x <= span.to; ++x) EXPECT_EQ(image.getPixelAt(x, 5), span.colour) << x;
    // Pixels 50 to 74 belong to no entry and stay fully transparent at mid-height, while the top
    // row has a grey line, checked next.
    EXPECT_EQ(image.getPixelAt(60, 5).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(60, 0), juce::Colour(0xff808080));
}

}  // namespace
}  // namespace prefs_test
