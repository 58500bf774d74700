// The real render core behind the render engine facade, and the scene it renders.
#include "RenderEngineFixture.h"

#include <cmath>

#include "app/VeltraApp.h"
#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/CpuModuleImage.h"
#include "geometry/PrimitiveSource.h"
#include "kernels/CpuProgram.h"
#include "nodes/NodePin.h"
#include "nodetypes/services/SettingsServices.h"
#include "render/device/RenderDeviceManager.h"
#include "rendertestsupport/OneTriangleMesh.h"
#include "testsupport/MessageLoop.h"

namespace Veltra::renderenginetest {

namespace {

// Every mesh of the scene is a sphere of radius kSphereRadius at the origin with material slot 0.
class SphereSource : public geometry::PrimitiveSource {
public:
    SphereSource() {
        const float nan = std::nanf("");
        sphere_.centre = {0, 0, 0};
        sphere_.closeCentre = {nan, nan, nan};
        sphere_.radius = kSphereRadius;
        sphere_.uv = {0.5f, 0.5f};
    }
    const geometry::SourceTriangle* nextTriangle() override { return nullptr; }
    uint32_t triangleCountHint() override { return 0; }
    const geometry::SourceHair* nextHair() override { return nullptr; }
    // Hands out the sphere on the first call and null afterwards, in line with the count hint of
    // 1. The pointer refers to a member, so it is valid as long as this source exists.
    const geometry::SourceSphere* nextSphere() override { return spheres_++ == 0 ? &sphere_ : nullptr; }
    uint32_t sphereCountHint() override { return 1; }
    float scale() override { return 1.0f; }

    // Ignores the mesh it is given, which is why any geometry in the scene turns into the sphere.
    // Each call makes a new source, so its counter starts at zero again.
    static std::unique_ptr<geometry::PrimitiveSource> make(scenetree::SceneMeshSource&) {
        return std::make_unique<SphereSource>();
    }

private:
    geometry::SourceSphere sphere_{};
    int spheres_ = 0;
};

}  // namespace

// The order matters: the driver, the program images and the sphere factory are in place before the
// device manager is created, and the application's slots are filled last, when the objects they
// point to exist.
RenderEngineTest::RenderEngineTest(int deviceCount) {
    EXPECT_TRUE(registerCpuProgram());
    CpuDriverConfig config;
    CpuDeviceConfig gpu;
    gpu.computeMajor = 6;
    gpu.computeMinor = 1;
    gpu.totalMemory = uint64_t(512) << 20;
    config.devices.assign(size_t(deviceCount), gpu);
    config.workerCount = 2;
    configureCpuDriver(config);
    // Drops a device list found under an earlier configuration, so that the devices just
    // configured are the ones enumerated.
    resetCudaRenderDeviceEnumerationForTesting();
    // Kept in a member because the images below hold just a pointer and a size into this string;
    // it has to live until the destructor puts the previous images back.
    programImage_ = encodeCpuModuleImage(cpuProgramKernelSet);
    CudaProgramImages images{};
    for (auto& image : images) image = {programImage_.data(), programImage_.size()};
    // The setter returns what was installed before; the destructor needs it to leave the
    // process-wide state as it was. The factory below works the same way.
    previousImages_ = setCudaProgramImages(images);
    previousFactory_ = geometry::setPrimitiveSourceFactory(&SphereSource::make);

    applicationSettings = std::make_unique<ApplicationSettingsGraph>();
    previewSettings = std::make_unique<PreviewSettingsGraph>();
    buildScene();
    target = std::make_unique<RenderTarget>();
    // The manager gets the raw pointer of the render target, so the target is created first and
    // must outlive it.
    devices = std::make_unique<CudaRenderDeviceManager>(target.get());
    previews = std::make_unique<MaterialPreviewManager>();
    setRenderDeviceManager(devices.get());
    SettingsServices::setDeviceAccess(&devices->deviceAccess());
    target->setMaterialPreviewManager(previews.get());
    // The slots from here on hold raw pointers while the fixture keeps ownership, so the
    // destructor has to clear each one before the object behind it goes.
    veltraApp.projectManager = &projects;
    veltraApp.applicationSettings = applicationSettings.get();
    veltraApp.previewSettings = previewSettings.get();
    veltraApp.renderTarget = target.get();
    veltraApp.renderDeviceManager = devices.get();
    veltraApp.materialPreviewManager = previews.get();
}

RenderEngineTest::~RenderEngineTest() {
    ApiRenderEngine::releaseRenderResult();
    // The application's shut-down order: rendering stops, the manager goes before the render target.
    devices->stopRendering();
    // Lets messages that the render has already queued arrive while their receivers still exist.
    testsupport::runMessageLoopFor(10);
    // The consumer lives for the whole process: the next test starts with no callbacks and no flags.
    ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr);
    ApiRenderEngine::setOnTileBlendedCallback(nullptr, nullptr);
    ApiRenderEngine::setOnNewStatisticsCallback(nullptr, nullptr);
    ApiRenderEngine::setOnRenderFailureCallback(nullptr, nullptr);
    ApiRenderEngine::setAsyncUpdateCallback(nullptr, nullptr);
    ApiRenderEngine::resetImageReady();
    ApiRenderEngine::resetRenderFailure();
    veltraApp.materialPreviewManager = nullptr;
    veltraApp.renderDeviceManager = nullptr;
    veltraApp.renderTarget = nullptr;
    veltraApp.previewSettings = nullptr;
    veltraApp.applicationSettings = nullptr;
    veltraApp.projectManager = nullptr;
    target->setMaterialPreviewManager(nullptr);
    SettingsServices::setDeviceAccess(nullptr);
    setRenderDeviceManager(nullptr);
    devices.reset();
    previews.reset();
    target.reset();
    // A second turn of the loop handles what the destruction above may have queued, before the
    // settings graphs go too.
    testsupport::runMessageLoopFor(10);
    previewSettings.reset();
    applicationSettings.reset();
    geometry::setPrimitiveSourceFactory(previousFactory_);
    // Must happen in this body: programImage_ is a member and dies right after it, and the
    // installed images point into it.
    setCudaProgramImages(previousImages_);
    resetCudaRenderDeviceEnumerationForTesting();
    configureCpuDriver(CpuDriverConfig{});
}

void RenderEngineTest::buildScene() {
    projectSettings = add(NT_PROJECT_SETTINGS);
    projects.project.projectSettingsNode = projectSettings;
    renderTargetNode = add(NT_RENDERTARGET);

    mesh = add(NT_GEO_MESH);
    AttributeSet& a = mesh->attributes();
    rendertestsupport::setOneTriangle(a);  // some geometry, which the sphere source stands in for
    const char* names[] = {"diffuse"};
    // One material name stands for one material slot, which the evaluation below turns into a
    // dynamic pin on the mesh.
    a.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 1));
    a.markDirty(true);
    // Has to come before the connection below, because the pin behind the static ones is there
    // once the mesh has been evaluated with its material names.
    mesh->evaluate(false, true);
    material = add(NT_MAT_DIFFUSE);
    mesh->pinIx(mesh->staticPinCount())->connectTo(material, 0);
    renderTargetNode->pin(P_MESH)->connectTo(mesh, 0);

    camera = add(NT_CAM_THINLENS);
    // On the z axis at 2.5, looking at the origin with y up: the central ray meets the sphere at z
    // = 0.5, a depth of 2.0, which the picking test relies on.
    camera->pin(P_POSITION)->setFloat3({0, 0, kCameraDistance}, 0, false);
    camera->pin(P_TARGET)->setFloat3({0, 0, 0}, 0, false);
    camera->pin(P_UP)->setFloat3({0, 1, 0}, 0, false);
    renderTargetNode->pin(P_CAMERA)->connectTo(camera, 0);
    Node* film = add(NT_FILM_SETTINGS);
    film->pin(P_RESOLUTION)->setInt2({int(kWidth), int(kHeight)}, 0, false);
    renderTargetNode->pin(P_FILM_SETTINGS)->connectTo(film, 0);
    Node* kernel = add(NT_KERN_PATHTRACING);
    kernel->pin(P_MAX_SAMPLES)->setInt(kSamples, 0, false);
    renderTargetNode->pin(P_KERNEL)->connectTo(kernel, 0);
    Node* passes = add(NT_RENDER_PASSES);
    passes->pin(P_RENDER_PASS_Z_DEPTH)->setBool(true, 0, false);
    renderTargetNode->pin(P_RENDER_PASSES)->connectTo(passes, 0);
}

bool RenderEngineTest::runUntil(const std::function<bool()>& done) {
    // The limit is in milliseconds. Its result is passed on, so a caller that ignores it would
    // carry on after a time-out as if the condition held.
    return testsupport::runMessageLoopUntil(done, 60000);
}

bool RenderEngineTest::renderToTheEnd() {
    // If the facade refuses the node there is nothing to wait for, so this returns at once instead
    // of running into the time-out.
    if (!ApiRenderEngine::setRenderTargetNode(api(renderTargetNode))) return false;
    // Both conditions are needed: a finished render target does not by itself mean that its image
    // has reached the facade.
    return runUntil([&] { return target->currentState() == STATE_FINISHED && ApiRenderEngine::isImageReady(); });
}

// A null buffer or another pixel format gives false, the same answer as a black image.
bool anyColour(const ApiRenderImage& image) {
    const auto* bytes = static_cast<const uint8_t*>(image.buffer);
    if (bytes == nullptr || image.type != LDR_RGBA) return false;
    // Steps one pixel at a time and skips the alpha byte, so opaque black counts as no colour. For
    // 32 x 24 there are 3072 bytes and the last pixel starts at 3068. The cast makes the product
    // size_t from the start, and rows are taken to follow each other without padding.
    for (size_t i = 0; i + 3 < size_t(image.size.x) * image.size.y * 4; i += 4)
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 0) return true;
    return false;
}

}  // namespace Veltra::renderenginetest
