// The command-line automation and the command-line render.
#include "app/CommandLineAutomation.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "app/ApplicationProjectManager.h"
#include "app/BatchRenderConsumer.h"
#include "app/CommandLineAssetFailures.h"
#include "app/CommandLineOptions.h"
#include "app/TerminalMessagePresenter.h"
#include "app/VeltraApp.h"
#include "devices/CudaRenderDeviceManager.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "nodes/ChangeManager.h"
#include "services/AppServices.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/TypeRegistry.h"
#include "render/RenderTypes.h"
#include "render/device/RenderDeviceManager.h"
#include "render/target/RenderTarget.h"

namespace Veltra {
namespace {

// Turns the command line into a prepared scene and starts its render. runCommandLineAutomation()
// checks the options, loads or creates a project, writes the overrides into the nodes of the
// render target and hands over to renderCommandLineTarget(). That function finds the nodes again
// by name and, for a run with image outputs or the exit option, registers a batch consumer before
// it starts the render. Helpers that can refuse return 0 to go on or a code that ends the run. The
// order matters, since later steps read the values that earlier ones have written.
constexpr int kRefused = 100;
constexpr int kEvaluated = 3;
// Both limits are included and apply to width and height separately.
constexpr int kMinFilmSize = 4;
constexpr int kMaxFilmSize = 16384;
constexpr int kMaxSamples = 64000;

int refuse(const std::string& text) {
    // Returns the code along with the message, so that a check can refuse and leave in one
    // statement.
    showMessageBox("Automation Error", text, nullptr, 1);
    return kRefused;
}

// An override that has nothing to apply to is named on standard error; the run goes on without it.
void warnIgnored(const std::string& option, const Node& node, PinId pinId) {
    const NodePin* pin = node.pin(pinId);
    // The node may lack the pin altogether; the type registry then supplies the name for the
    // message.
    const std::string pinName = pin != nullptr ? pin->name() : TypeRegistry::instance().pinName(pinId);
    const std::string text = option + " is ignored: the pin '" + pinName + "' of node '" + node.name() +
                             "' holds no node that takes it.";
    writeToStandardError("WARNING: " + text + "\n");
    logLine(text);
}

// The first render target node of the name anywhere in the root graph; the preview render target without a
// name.
Node* findRenderTarget(ApplicationProject& project, const std::string& name) {
    if (name.empty()) return project.previewRenderTarget();
    std::vector<NodeItem*> items;
    project.rootGraph()->findItemsByName(name, items, true);
    for (NodeItem* item : items) {
        if (!item->isNode()) continue;
        Node* node = static_cast<Node*>(item);
        // Names need not be unique, so nodes of other types with the same name are passed over.
        if (node->type() == NT_RENDERTARGET) return node;
    }
    return nullptr;
}

// Replaces the components that were given.
bool overrideComponents(Vec3<float>& value, const NumberArg<float>& x, const NumberArg<float>& y,
                        const NumberArg<float>& z) {
    bool given = false;
    // The |= evaluates each call; a short-circuiting || would skip the remaining components once
    // one was given.
    given |= CommandLineOptions::getFloat(x, value.x);
    given |= CommandLineOptions::getFloat(y, value.y);
    given |= CommandLineOptions::getFloat(z, value.z);
    return given;
}

// Checks each image output's suffix and folder before anything renders.
int checkImageOutputs(const CommandLineOptions& options) {
    for (const BatchImageOutput& output : requestedImageOutputs(options)) {
        const bool png = output.kind == BatchImageOutput::Png8 || output.kind == BatchImageOutput::Png16;
        const char* option = output.kind == BatchImageOutput::Png8    ? "--output-png"
                             : output.kind == BatchImageOutput::Png16 ? "--output-png16"
                             : output.kind == BatchImageOutput::Exr   ? "--output-exr"
                                                                      : "--output-exr-tm";
        // A bare name such as out.png has no parent folder; made absolute, it is checked against
        // the working directory.
        std::filesystem::path path = std::filesystem::absolute(output.path);
        std::string suffix = path.extension().string();
        // Makes .PNG and .png equal. The cast to unsigned char is needed because tolower() is
        // undefined for negative char values.
        for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (suffix != (png ? ".png" : ".exr"))
            return refuse("Cannot write '" + output.path + "': an " + option + " file must end in " +
                          (png ? ".png" : ".exr"));
        const std::filesystem::path folder = path.parent_path();
        // Tests for an existing folder with write permission now, rather than finding out after a
        // long render.
        if (!std::filesystem::is_directory(folder) || ::access(folder.c_str(), W_OK) != 0)
            return refuse("Cannot write '" + output.path + "': its folder is not writable");
    }
    return 0;
}

int applyCameraOverrides(Node& camera, const CommandLineOptions& options) {
    NodePin& positionPin = orNull(camera.pin(P_POSITION));
    NodePin& targetPin = orNull(camera.pin(P_TARGET));
    NodePin& upPin = orNull(camera.pin(P_UP));
    // The current value is the starting point: a position of (1, 2, 3) with only Y given as 5
    // becomes (1, 5, 3). The target and the up vector work the same way.
    Vec3<float> position = positionPin.getFloat3();
    if (overrideComponents(position, options.camPosX, options.camPosY, options.camPosZ))
        positionPin.setFloat3(position, kEvaluated, false);
    Vec3<float> target = targetPin.getFloat3();
    if (overrideComponents(target, options.camTargetX, options.camTargetY, options.camTargetZ))
        targetPin.setFloat3(target, kEvaluated, false);
    Vec3<float> up = upPin.getFloat3();
    if (overrideComponents(up, options.camUpX, options.camUpY, options.camUpZ)) {
        const float length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
        // The negated comparison also catches a length that is not a number, and isfinite()
        // catches an infinite one; dividing by either would spoil the vector.
        if (!(length > 0.0f) || !std::isfinite(length)) return refuse("The camera up vector must not be zero.");
        up = Vec3<float>{up.x / length, up.y / length, up.z / length};
        const Vec3<float> d{target.x - position.x, target.y - position.y, target.z - position.z};
        // The tested term is the vertical component of the cross product of view direction and up
        // vector. Near zero, the up vector leans only along the view and not sideways, so plain
        // (0, 1, 0) gives the same upright view. Looking along (0, -1, -1) with up (0, 0.7, -0.7)
        // gives 0 and is replaced; looking along (0, 0, -1) with up (0.6, 0.8, 0) gives -0.6 and
        // is kept. It uses the position and target as already overridden.
        if (up.y > 0.01f && std::fabs(d.z * up.x - d.x * up.z) < 0.0001f) up = Vec3<float>{0.0f, 1.0f, 0.0f};
        upPin.setFloat3(up, kEvaluated, false);
    }
    // The options below are ignored without a message for other camera types.
    if (camera.type() != NT_CAM_THINLENS) return 0;
    float value = 0.0f;
    // A field of view wins when a scale is given too. Each of them also sets the projection it
    // belongs to, perspective or orthographic.
    if (CommandLineOptions::getFloat(options.camFov, value)) {
        orNull(camera.pin(P_ORTHOGRAPHIC)).setBool(false, kEvaluated, false);
        orNull(camera.pin(P_FOV)).setFloat(value, kEvaluated, false);
    } else if (CommandLineOptions::getFloat(options.camScale, value)) {
        orNull(camera.pin(P_ORTHOGRAPHIC)).setBool(true, kEvaluated, false);
        orNull(camera.pin(P_SCALE)).setFloat(value, kEvaluated, false);
    }
    if (CommandLineOptions::getFloat(options.camAperture, value))
        orNull(camera.pin(P_APERTURE)).setFloat(value, kEvaluated, false);
    NodePin& shiftPin = orNull(camera.pin(P_LENS_SHIFT));
    Vec2<float> shift = shiftPin.getFloat2();
    bool shifted = CommandLineOptions::getFloat(options.camLensShiftRight, shift.x);
    shifted |= CommandLineOptions::getFloat(options.camLensShiftUp, shift.y);
    if (shifted) shiftPin.setFloat2(shift, kEvaluated, false);
    // Autofocus is switched off along with it, so that the given depth is the one in effect.
    if (CommandLineOptions::getFloat(options.camFocalDepth, value)) {
        orNull(camera.pin(P_FOCAL_DEPTH)).setFloat(value, kEvaluated, false);
        orNull(camera.pin(P_AUTOFOCUS)).setBool(false, kEvaluated, false);
    }
    return 0;
}

// Makes the environment a daylight environment when it is none and replaces only the given sun components.
void applySunDirection(Node& renderTarget, const CommandLineOptions& options) {
    NodePin* environmentPin = renderTarget.pin(P_ENVIRONMENT);
    if (environmentPin == nullptr) return;
    // Another environment, or none, is replaced by a new daylight node; an existing daylight node
    // keeps its other settings.
    Node* daylight = environmentPin->inputNode();
    if (daylight == nullptr || daylight->type() != NT_ENV_DAYLIGHT)
        daylight = environmentPin->createNode(NT_ENV_DAYLIGHT, kEvaluated, "", false, true, {0.0f, 0.0f});
    if (daylight == nullptr) return;
    NodePin* sunPin = daylight->pin(P_SUN_DIR);
    if (sunPin == nullptr) return;
    // Read before createNode() below can replace the node that holds the value; the components
    // that are not given come from here.
    Vec3<float> direction = sunPin->getFloat3();
    Node* value = sunPin->inputNode();
    // The direction is written as a plain value, so a node of another type in the pin gives way to
    // a float node first.
    if (value == nullptr || value->type() != NT_FLOAT)
        sunPin->createNode(NT_FLOAT, kEvaluated, "", false, true, {0.0f, 0.0f});
    overrideComponents(direction, options.daylightSunDirX, options.daylightSunDirY, options.daylightSunDirZ);
    // Written even if the components are unchanged, since the float node may be new. The vector is
    // not normalised here.
    sunPin->setFloat3(direction, kEvaluated, false);
}

// Two samples a frame apart at 24 frames per second, played once: the pin's value, then the value with the
// given motion components.
void animatePin(NodePin& pin, const NumberArg<float>& x, const NumberArg<float>& y, const NumberArg<float>& z,
                bool normalise) {
    // The motion options are end values and not offsets: a position of (0, 1, 5) with a motion X
    // of 0.5 runs from (0, 1, 5) to (0.5, 1, 5).
    const Vec3<float> first = pin.getFloat3();
    Vec3<float> second = first;
    if (!overrideComponents(second, x, y, z)) return;
    if (normalise) {
        const float length = std::sqrt(second.x * second.x + second.y * second.y + second.z * second.z);
        // A zero vector has no direction and is left as it is.
        if (length > 0.0f) second = Vec3<float>{second.x / length, second.y / length, second.z / length};
    }
    Node* value = pin.inputNode();
    // The animator is attached to the value attribute of the pin's node, so a pin without a node
    // stays still.
    if (value == nullptr) return;
    RefPtr<RegularAnimator> animator(
        new RegularAnimator(std::vector<float>{0.0f}, 1.0f / 24.0f, std::numeric_limits<float>::lowest()));
    animator->setData(RefPtr<ConstRefArray<Vec3<float>>>(new ConstRefArray<Vec3<float>>({first, second})),
                      ANIMATION_ONCE);
    value->setAnimator(A_VALUE, RefPtr<AttributeAnimator>(animator.get()), kEvaluated);
}

void applyCameraMotion(Project& project, Node& camera, const CommandLineOptions& options) {
    if (!options.hasCameraMotion()) return;
    // Matches the 1/24 s between the two samples, so that the second one falls on the next frame.
    if (Node* settings = project.projectSettings()) settings->attributes().attribute(A_FRAMES_PER_SECOND).setFloat(24.0f);
    animatePin(orNull(camera.pin(P_POSITION)), options.camMotionPosX, options.camMotionPosY, options.camMotionPosZ,
               false);
    animatePin(orNull(camera.pin(P_TARGET)), options.camMotionTargetX, options.camMotionTargetY,
               options.camMotionTargetZ, false);
    // Only the up vector is a direction, so only its second sample is normalised.
    animatePin(orNull(camera.pin(P_UP)), options.camMotionUpX, options.camMotionUpY, options.camMotionUpZ, true);
}

// A mesh node at (500, 200) of the root graph that loads the file; logged and removed again when the file is
// missing or gives no mesh. Neither failure changes the result.
void linkMesh(ApplicationProject& project, const FileName& file, const std::string& meshName) {
    // Checked before the node is created, so a missing file leaves the graph unchanged.
    if (!file.existsAsFile()) {
        showMessageBox("Automation Error", "Mesh file for import '" + file.getFullString() + "' not found.", nullptr,
                       1);
        return;
    }
    NodeGraph& root = *project.rootGraph();
    const std::string name = meshName.empty() ? file.getFileString() : meshName;
    Node* mesh = root.createNode(NT_GEO_MESH, kEvaluated, name, false, true, {500.0f, 200.0f});
    if (mesh == nullptr) return;
    mesh->attributes().attribute(A_FILENAME).setString(file.getFullString().c_str());
    // The file is loaded by this evaluation; without it the polygon array read below would not be
    // filled yet.
    mesh->evaluate(true, true);
    RefPtr<ConstRefArray<int>> verticesPerPoly = mesh->attributes().attribute(A_VERTICES_PER_POLY).getIntArray();
    if (!verticesPerPoly || verticesPerPoly->size() == 0) {
        showMessageBox("Automation Error",
                       "Failed to load '" + file.getFullString() + "', or the mesh was empty.", nullptr, 1);
        // If it stayed, renderCommandLineTarget() could find the empty node by its name and render
        // it.
        root.deleteItem(mesh, true);
    }
}

int applyFilmSize(Node& renderTarget, const CommandLineOptions& options) {
    int width = 0, height = 0;
    const bool hasWidth = CommandLineOptions::getInt(options.filmWidth, width);
    const bool hasHeight = CommandLineOptions::getInt(options.filmHeight, height);
    if (!hasWidth && !hasHeight) return 0;
    Node* film = orNull(renderTarget.pin(P_FILM_SETTINGS)).inputNode();
    // Without a node that has a resolution pin there is nothing to write to; the run goes on with
    // a warning.
    if (film == nullptr || film->pin(P_RESOLUTION) == nullptr) {
        warnIgnored(hasWidth && hasHeight ? "--film-width and --film-height" : hasWidth ? "--film-width" : "--film-height",
                    renderTarget, P_FILM_SETTINGS);
        return 0;
    }
    NodePin& resolutionPin = orNull(film->pin(P_RESOLUTION));
    Vec2<int> resolution = resolutionPin.getInt2();
    // A side that is not given keeps its value: 1024 x 512 with a width of 800 becomes 800 x 512.
    if (hasWidth) resolution.x = width;
    if (hasHeight) resolution.y = height;
    // The merged size is tested, so a side that comes from the scene can cause the refusal as
    // well.
    if (resolution.x < kMinFilmSize || resolution.x > kMaxFilmSize || resolution.y < kMinFilmSize ||
        resolution.y > kMaxFilmSize) {
        showMessageBoxF("Automation Error", 1, "Film size %d x %d is out of range.", resolution.x, resolution.y);
        return kRefused;
    }
    resolutionPin.setInt2(resolution, kEvaluated, false);
    return 0;
}

}  // namespace

int runCommandLineAutomation(ApplicationProjectManager& projects, CommandLineOptions& options, bool enabled) {
    // Set even when the automation is disabled. renderCommandLineTarget() reads the options back
    // through this pointer, so they must outlive its use.
    projects.setCommandLineOptions(&options);
    if (!enabled) return 0;

    std::string meshName, targetName;
    CommandLineOptions::getString(options.meshNode, meshName);
    CommandLineOptions::getString(options.targetNode, targetName);
    FileName relinkFile;
    const bool relinking = CommandLineOptions::getFileName(options.relinkMeshNode, relinkFile);
    // The relink map is keyed by node name, so a file without a name has no place in it.
    if (relinking && meshName.empty())
        return refuse(
            "--relink-meshnode option requires a mesh node name given with --mesh-node. Use --link-meshnode to "
            "create a new node.");

    FileName projectFile;
    CommandLineOptions::getFileName(options.project, projectFile);
    RelinkMap relinkMap;
    // An entry that cannot be parsed throws; the exception ends here as an ordinary refusal.
    try {
        relinkMap = options.relinkMap();
    } catch (const TCLAP::ArgException& error) {
        return refuse(error.error());
    }
    // Entered after the map was read, so this file wins over an entry for the same node name.
    if (relinking) relinkMap[meshName] = relinkFile;

    // Image outputs are checked before anything is loaded or rendered, so a refused run changes no file.
    if (const int code = checkImageOutputs(options); code != 0) return code;
    // Images were asked for, but neither a mesh nor a render target was named.
    if (options.hasImageOutput() && meshName.empty() && targetName.empty())
        return refuse("Automated tasks have been launched, but no node is given for rendering!");

    // Every file of the scene that fails to load is named on standard error from here on.
    projects.watchAssetFailures();
    if (!projectFile.isEmpty()) {
        if (!projects.checkSceneFile(projectFile)) return kRefused;
        // A project that fails to load ends the run after the reader's own messages.
        if (!projects.loadProject(projectFile, &relinkMap, nullptr, nullptr)) return kRefused;
    } else {
        projects.newProject();
    }
    // Fetched only now, because loading or creating a project determines which one is current.
    ApplicationProject& project = *projects.applicationProject();

    FileName linkFile;
    // When both options are given, relinking wins and no new node is made.
    if (!relinking && CommandLineOptions::getFileName(options.linkMeshNode, linkFile)) linkMesh(project, linkFile, meshName);

    if (options.gpu.isSet()) {
        const std::vector<int>& gpus = options.gpu.getValue();
        // Has to happen before the render starts, which checks the number of active devices.
        // Negative indices are dropped: 0, -1, 2 activates 0 and 2. With a device manager of
        // another kind the option has no effect.
        if (auto* devices = dynamic_cast<CudaRenderDeviceManager*>(veltraApp.renderDeviceManager)) {
            std::vector<uint32_t> indices;
            for (int gpu : gpus)
                if (gpu >= 0) indices.push_back(static_cast<uint32_t>(gpu));
            devices->setActiveDevices(indices);
        }
    }

    Node* renderTarget = findRenderTarget(project, targetName);
    // Ends the run for a name that is unknown or belongs to another kind of node.
    if (renderTarget == nullptr) return refuse("Node '" + targetName + "' is no render target node.");

    if (Node* camera = orNull(renderTarget->pin(P_CAMERA)).inputNode()) {
        if (const int code = applyCameraOverrides(*camera, options); code != 0) return code;
        // Comes after the overrides, because the first motion sample is the value that the pin
        // holds by then.
        applyCameraMotion(project, *camera, options);
    }
    float exposure = 0.0f;
    if (CommandLineOptions::getFloat(options.imagerExposure, exposure)) {
        if (Node* imager = orNull(renderTarget->pin(P_IMAGER)).inputNode())
            orNull(imager->pin(P_EXPOSURE)).setFloat(exposure, kEvaluated, false);
    }
    if (options.hasSunDirection()) applySunDirection(*renderTarget, options);
    int samples = 0;
    // A count outside 1 to 64000, such as 0 or 70000, is dropped without a message and the kernel
    // keeps its own.
    if (CommandLineOptions::getInt(options.samples, samples) && samples >= 1 && samples <= kMaxSamples) {
        Node* kernel = orNull(renderTarget->pin(P_KERNEL)).inputNode();
        if (kernel != nullptr && kernel->pin(P_MAX_SAMPLES) != nullptr)
            kernel->pin(P_MAX_SAMPLES)->setInt(samples, kEvaluated, false);
        else
            warnIgnored("-s", *renderTarget, P_KERNEL);
    }
    if (const int code = applyFilmSize(*renderTarget, options); code != 0) return code;

    int code = 0;
    // Without a node name the scene is only prepared and nothing is rendered from here. The
    // returned flag is not needed; a failure arrives through code.
    if (!meshName.empty() || !targetName.empty()) renderCommandLineTarget(projects, code);
    // Also reached when the render could not start, so the edits made above are announced in that
    // case too.
    if (ChangeManager* changes = AppServices::changeManager()) changes->notifyUpdate();
    return code;
}

bool renderCommandLineTarget(ApplicationProjectManager& projects, int& code) {
    // Returns true once a render was started. False with code 0 means that there was nothing to
    // start, and false with another code means that the run has failed.
    code = 0;
    CommandLineOptions* options = projects.commandLineOptions();
    if (options == nullptr) return false;
    std::string meshName, targetName;
    CommandLineOptions::getString(options->meshNode, meshName);
    CommandLineOptions::getString(options->targetNode, targetName);
    if (meshName.empty() && targetName.empty()) {
        logError("Automated tasks have been launched, but no node is given for rendering!");
        return false;
    }
    ApplicationProject& project = *projects.applicationProject();
    Node* renderTarget = findRenderTarget(project, targetName);
    // runCommandLineAutomation() has refused an unknown name before it gets here; on any other
    // path such a name falls back to the preview render target.
    if (renderTarget == nullptr) renderTarget = project.previewRenderTarget();
    Node* mesh = nullptr;
    if (!meshName.empty()) {
        std::vector<NodeItem*> items;
        // Unlike the search for the render target, this one does not descend into nested graphs.
        project.rootGraph()->findItemsByName(meshName, items, false);
        for (NodeItem* item : items) {
            // Chosen by output and not by node type, so any node that delivers geometry will do;
            // the first match is taken.
            if (item->isNode() && static_cast<Node*>(item)->outputType() == PT_GEOMETRY) {
                mesh = static_cast<Node*>(item);
                break;
            }
        }
        if (mesh == nullptr) {
            // Nothing the run was asked for can be written: a refusal like an unknown render target.
            code = refuse("Node '" + meshName + "' is no mesh node.");
            return false;
        }
    }
    RenderTarget* target = veltraApp.renderTarget;
    if (target == nullptr) return false;
    RenderDeviceManager* devices = veltraApp.renderDeviceManager;
    if (devices == nullptr || devices->activeDeviceCount() == 0) {
        // Out of range only when --gpu named devices and none of them exists; otherwise nothing can render.
        bool outOfRange = devices != nullptr && options->gpu.isSet() && !options->gpu.getValue().empty();
        // One index that exists is enough to clear the flag: with 2 devices, --gpu 5 leaves it
        // set, while --gpu 0 together with 5 clears it.
        if (outOfRange)
            for (int gpu : options->gpu.getValue())
                if (gpu >= 0 && static_cast<uint32_t>(gpu) < devices->deviceCount()) outOfRange = false;
        showMessageBox("Automation Error",
                       outOfRange ? "No render device is active: every device index given with --gpu is out of range."
                                  : "No render device is available.",
                       nullptr, 1);
        code = 1;
        return false;
    }
    // Without image outputs or the exit option the render needs no consumer to watch for its end.
    if (options->hasImageOutput() || options->exit.getValue()) {
        auto consumer = std::make_unique<BatchRenderConsumer>(
            options, makeApplicationBatchEnvironment(veltraApp, *target, devices));
        // A render that lacks a file it needs is still rendered, but the run fails.
        if (const CommandLineAssetFailures* failures = projects.assetFailures();
            failures != nullptr && failures->affects(renderTarget, mesh))
            consumer->markAssetsFailed();
        // The target gets a plain pointer while the project manager takes ownership below; moving
        // the unique_ptr leaves the object at its address. All of this precedes setRenderNodes(),
        // so that no event of the new render is missed.
        target->addRenderConsumer(consumer.get());
        consumer->markRegistered();
        projects.setBatchConsumer(std::move(consumer));
        // The render goes on after this function returns, so the message loop must not end before
        // the consumer is done.
        veltraApp.keepMessageLoopRunning = true;
    }
    // The consumer judges progress and completion by the beauty pass, so this is the pass to
    // tonemap.
    target->setAsyncTonemapRenderPass(RENDER_PASS_BEAUTY);
    target->setRenderNodes(renderTarget, mesh, nullptr, nullptr);
    // A gesture in a viewport would restart the render whose images the run waits for.
    if (options->hasImageOutput() && veltraApp.window != nullptr && projects.batchConsumer() != nullptr)
        projects.batchConsumer()->lockViewportsWhileWatching();
    // The mesh gives the name when there is one, otherwise the render target does.
    logFmt("Rendering '%s'", (mesh != nullptr ? mesh : renderTarget)->name().c_str());
    return true;
}

}  // namespace Veltra
