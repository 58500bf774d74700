// The import of dropped or chosen files into node graphs, and the message that opens a file dropped on the
// main window as the project.
#include "app/FileImport.h"

#include <algorithm>
#include <limits>

#include "UndoRecording.h"
#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "files/VlsReader.h"
#include "foundation/FileData.h"
#include "foundation/ImageType.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/RegularFile.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/Project.h"
#include "nodes/UndoHistory.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/services/FileLoaders.h"
#include "package/TarqPackage.h"

namespace Veltra {

// Each entry keeps its dot and entries are split by ";". isImageFileExtension() relies on both and
// adds the ";" that the last entry lacks.
const char* const kImageFileExtensions =
    ".jpg;.bmp;.ico;.jpg;.jpeg;.jng;.lbm;.mng;.pbm;.pbm;.pcd;.pcx;.pgm;.png;.ppm;.ras;.tga;.targa;.tif;.tiff;"
    ".wbmp;.psd;.cut;.xbm;.xpm;.dds;.gif;.hdr;.sgi;.exr;.j2k;.jp2;.pfm;.pic;.pict;.raw";

namespace {

// Vertical distance between the items created from one drop, so that they don't cover each other.
constexpr float kImportStep = 40;
// Borrowed pointer, null until setImageImportMenu() is called; importDroppedFiles() handles the
// null case.
ImageImportMenu* installedImageMenu = nullptr;

using undorecording::beginTransaction;
using undorecording::endTransaction;
using undorecording::recordCreation;
using undorecording::undoHistory;

// The name must be stored and flagged before evaluate(), since that is the step after which
// importImage() looks for the loaded file data.
void setFileNameAndEvaluate(NodeItem& item, const FileName& file) {
    Attribute& attribute = item.attributes().attribute(A_FILENAME);
    attribute.setString(file.getFullString().c_str());
    attribute.setChanged(true);
    item.attributes().markDirty(true);
    item.evaluate(false, true);
}

// The last part of the path, used to name the created items. The test is needed because back() on
// an empty list is undefined.
std::string lastToken(const FileName& file) { return file.tokens().empty() ? std::string() : file.tokens().back(); }

// Through the regular-file rule: a FIFO, a device or an over-large file is refused, logged with the reason.
bool readImportedFile(const FileName& file, std::string& bytes) {
    // Both a failed open and a failed read end in the log line below, with the reason taken from
    // the same object.
    RegularFile input(file.getFullString(), FileLimits::kScene);
    if (input.isOpen() && input.readAll(bytes)) return true;
    logErrorFmt("%s", input.error().c_str());
    return false;
}

// Accepts null, and leaves an item without an owner alone because the deletion goes through the
// owner.
void deleteQuietly(NodeItem* item) {
    if (item != nullptr && item->owner() != nullptr) item->owner()->deleteItem(item, false);
}

// Answers false when there are no local preferences or they lack the attribute, so the import then
// runs without the settings dialog.
bool geometryPreferencesFirst() {
    const Node* local = veltraApp.localPreferences();
    return local != nullptr && local->attributes().infoSet().positionOf(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY) &&
           local->attributes().attribute(A_GEOIMP_EDIT_PREFS_FOR_NEW_GEOMETRY).getBool();
}

NodeItem* importVolume(NodeGraph& graph, const FileName& file, Vec2<float> position) {
    // Loaded here as a test before anything is created: a file that can't be read leaves no node
    // behind in the graph.
    FileDataRef<FileVolume> volume = loadVolumeFile(PackagedFileName(file, FileName()), "", nullptr, true);
    if (!volume) return nullptr;
    Node* node = graph.createNode(NT_GEO_VOLUME, 0, lastToken(file), false, true, position);
    if (node == nullptr) return nullptr;
    if (const Node* preferences = veltraApp.vdbImportPreferences()) {
        // Copies each import preference whose id the new node also has; the others are skipped, so
        // the two attribute sets needn't match.
        for (uint32_t i = 0; i < preferences->attributes().count(); ++i) {
            const Attribute& shared = preferences->attributes().attributeIx(i);
            if (node->attributes().infoSet().positionOf(static_cast<AttributeId>(shared.info().id)))
                node->copyAttributeFrom(shared, static_cast<AttributeId>(shared.info().id), 0);
        }
    }
    // Comes after the copying, so the evaluation sees the preferences and no copied attribute can
    // replace the file name.
    setFileNameAndEvaluate(*node, file);
    return node;
}

NodeItem* importMesh(NodeGraph& graph, const FileName& file, Vec2<float> position) {
    // As for volumes, the file has to load before a node is created for it.
    FileDataRef<FileMesh> mesh = loadGeometryFile(PackagedFileName(file, FileName()), "", nullptr, true);
    if (!mesh) return nullptr;
    Node* node = graph.createNode(NT_GEO_MESH, 0, lastToken(file), false, true, position);
    if (node != nullptr) setFileNameAndEvaluate(*node, file);
    return node;
}

// Unlike meshes and volumes, the graph is created first and judged afterwards by whether it holds
// file data. On failure it is deleted again and null is returned.
NodeItem* importArchive(NodeGraph& graph, const FileName& file, Vec2<float> position) {
    NodeGraph* archive = graph.createGraph(GT_GEOMETRYARCHIVE, 0, lastToken(file), false, position);
    if (archive == nullptr) return nullptr;
    // Set by hand instead of through setFileNameAndEvaluate(), because the settings dialog may
    // have to come between storing the name and evaluating.
    Attribute& attribute = archive->attributes().attribute(A_FILENAME);
    attribute.setString(file.getFullString().c_str());
    attribute.setChanged(true);
    archive->attributes().markDirty(true);
    // The dialog is shown only when the preferences ask for it. If it returns false, both the
    // evaluation and the error message are skipped, and the graph without data is removed quietly
    // below.
    if (!geometryPreferencesFirst() || showImportSettingsDialog(archive)) {
        archive->evaluate(false, true);
        if (!archive->fileData()) showMessageBox("Scene import", "Can't load " + lastToken(file) + ".", nullptr, 0);
    }
    if (!archive->fileData()) {
        deleteQuietly(archive);
        return nullptr;
    }
    return archive;
}

NodeItem* importLightProfile(NodeGraph& graph, const FileName& file, Vec2<float> position) {
    FileDataRef<FileImage> image = loadImageFile(PackagedFileName(file, FileName()), true, nullptr);
    if (!image) return nullptr;
    Node* node = graph.createNode(NT_TEX_FLOATIMAGE, 0, lastToken(file), false, true, position);
    if (node == nullptr) return nullptr;
    // Projection and gamma are set up before the file name, so the evaluation that follows already
    // includes them. A node type without one of these pins just goes without that setting.
    if (NodePin* projection = node->pin(P_PROJECTION))
        projection->createNode(NT_PROJ_SPHERICAL, 0, "", false, true, {0, 0});
    if (NodePin* gamma = node->pin(P_GAMMA)) gamma->setFloat(1.0f, 0, false);
    setFileNameAndEvaluate(*node, file);
    return node;
}

NodeItem* importImage(NodeGraph& graph, const FileName& file, Vec2<float> position, int imageType) {
    Node* node = graph.createNode(static_cast<NodeType>(imageType), 0, lastToken(file), false, true, position);
    if (node == nullptr) return nullptr;
    setFileNameAndEvaluate(*node, file);
    // There is no trial load here, so the evaluated node itself shows whether the image could be
    // read. A node without file data is taken out again.
    if (!node->fileData()) {
        deleteQuietly(node);
        return nullptr;
    }
    // Read after the evaluation, once the image is known to have loaded. The three HDR types get a
    // gamma of 1.0; others keep the node's own value.
    const auto type = static_cast<ImageType>(node->attributes().attribute(A_TYPE).getInt());
    if (type == HDR_RGBA || type == HDR_MONO || type == HDR_MONO_ALPHA)
        if (NodePin* gamma = node->pin(P_GAMMA)) gamma->setFloat(1.0f, 1, false);
    return node;
}

}  // namespace

// Returns the menu that was installed before, so that it can be restored.
ImageImportMenu* setImageImportMenu(ImageImportMenu* menu) { return std::exchange(installedImageMenu, menu); }

bool isImageFileExtension(const std::string& lowerCaseSuffix) {
    // Without this test an empty suffix would search for ";" alone and match.
    if (lowerCaseSuffix.size() < 2) return false;
    const std::string list = std::string(kImageFileExtensions) + ";";
    // The added ";" forces a match up to the end of an entry: ".tif" is found as ".tif;", while
    // ".ti" is not, although ".tiff" contains it. The suffix must be in lower case with its dot.
    return list.find(lowerCaseSuffix + ";") != std::string::npos;
}

// Imports the paths in order within one transaction, and evaluates the target graph once at the
// end. A file that fails or has an unknown suffix is passed over and the rest still go in.
void importDroppedFiles(const std::vector<std::string>& paths, NodeGraph* graph, Vec2<float> position) {
    if (graph == nullptr) return;
    beginTransaction();
    int imageType = -1;  // not chosen yet
    Vec2<float> point = position;
    for (const std::string& path : paths) {
        const FileName file(path);
        const std::string suffix = file.getSuffix(true);
        if (suffix == ".vlm" || suffix == ".tarq" || suffix == ".vls") {
            // This call does its own undo recording, so the loop skips recordCreation(). The
            // position moves on whether or not anything was imported.
            importVlmOrPackage(file, graph, point);
            point.y += kImportStep;
            continue;
        }
        NodeItem* created = nullptr;
        if (suffix == ".vdb") {
            created = importVolume(*graph, file, point);
        } else if (suffix == ".obj") {
            created = importMesh(*graph, file, point);
        } else if (suffix == ".abc") {
            created = importArchive(*graph, file, point);
        } else if (suffix == ".ies") {
            created = importLightProfile(*graph, file, point);
        } else if (isImageFileExtension(suffix)) {
            // The type is asked for at the first image and kept for the rest of the drop, so ten
            // images don't bring up ten menus. An answer other than the three types below imports
            // nothing.
            if (imageType < 0) imageType = installedImageMenu != nullptr ? installedImageMenu->chooseImageType() : 0;
            if (imageType == NT_TEX_IMAGE || imageType == NT_TEX_FLOATIMAGE || imageType == NT_TEX_ALPHAIMAGE)
                created = importImage(*graph, file, point, imageType);
        }
        // A failed import doesn't advance the position, so it leaves no gap in the column of new
        // items.
        if (created != nullptr) {
            recordCreation(created);
            point.y += kImportStep;
        }
    }
    endTransaction();
    graph->evaluate(false, true);
    if (ChangeManager* changes = AppServices::changeManager()) changes->notifyUpdate();
}

void importVlmOrPackage(const FileName& file, NodeGraph* graph, Vec2<float> position) {
    if (!file.isAbsolute() || !file.existsAsFile()) return;
    // Opened just to have special files refused before a reader touches them. The maximum limit
    // keeps size out of this test; plain scene files meet their own limit in readImportedFile().
    if (const RegularFile probe(file.getFullString(), std::numeric_limits<uint64_t>::max()); !probe.isOpen()) {
        logErrorFmt("%s", probe.error().c_str());
        return;
    }
    // The file is read into a separate graph first, so one that fails halfway leaves the target
    // graph untouched.
    RootNodeGraph scratch(standardGraphInfo(), "Scene", kCurrentSceneVersion);
    uint32_t version = 0;
    int32_t status = VlsReader::kSuccess;
    std::string errorText;
    if (file.getSuffix(true) == ".tarq") {
        RefPtr<TarqPackage> package = TarqPackage::open(file, 0, true);
        if (!package) {
            logErrorFmt("package \"%s\" is invalid", file.getFullString().c_str());
            return;
        }
        if (!package->hasProjectFile()) {
            logErrorFmt("package \"%s\" doesn't contain a project file", file.getFullString().c_str());
            return;
        }
        std::string text;
        package->readProjectFile(text);
        VlsReader reader(text.data(), text.size(), FileName(), scratch, version, RefPtr<Package>(package.get()),
                         nullptr, nullptr);
        status = reader.status();
        errorText = reader.errorText();
    } else {
        std::string bytes;
        if (!readImportedFile(file, bytes)) return;
        // The size is taken after this, so the length given to the reader counts the zero byte.
        bytes.push_back('\0');
        VlsReader reader(bytes.data(), bytes.size(), file, scratch, version, nullptr, nullptr, nullptr);
        status = reader.status();
        errorText = reader.errorText();
    }

    // The status values are ordered: those below kSyntaxError let the import go on, those from it
    // upwards stop it. New values must keep to that order. Without an error text the import stops
    // without a message.
    if (status >= VlsReader::kSyntaxError) {
        if (!errorText.empty())
            showMessageBox("Package import", "Error during loading of VeltraRender macro:" + errorText, nullptr, 1);
        return;
    }
    if (scratch.items().empty()) return;
    if (graph == nullptr) {
        // The active graph editor panel comes with the user interface.
        logErrorFmt("no editor panel available");
        return;
    }
    // A single item goes straight into the target graph, moved to the wanted position first.
    if (scratch.items().size() == 1) {
        scratch.recenter(position);
        beginTransaction();
        graph->copyFrom(scratch, nullptr, false, true, 3, nullptr, false);
        endTransaction();
        return;
    }
    // Several items are wrapped in a new graph named after the file, so they arrive as one item at
    // the position.
    NodeGraph* macro = graph->createGraph(GT_STANDARD, 0, lastToken(file), false, position);
    if (macro == nullptr) return;
    macro->copyFrom(scratch, nullptr, false, false, 3, nullptr, false);
    // Recorded after the copy, when the wrapping graph already has its content. In a drop, this
    // pair runs inside the transaction of importDroppedFiles().
    beginTransaction();
    recordCreation(macro);
    endTransaction();
}

void openFileWithDialog(Vec2<float> position) {
    const FileName chosen =
        browseForFile(veltraApp, "Open Veltra File", "*.vls;*.vlm;*.tarq", true, A_LAST_PROJECT_DIRECTORY, FileName());
    if (chosen.isEmpty()) return;
    // The chooser has accepted only an existing file, so this catches one that vanished in
    // between.
    if (chosen.existsAsFile()) {  // a relative name reports that it cannot be tested
        importVlmOrPackage(chosen, nullptr, position);
        return;
    }
    showMessageBox("File Error",
                   "Dragged file is not found, it may have been already deleted by the application which started "
                   "the file drag.",
                   nullptr, 0);
}

VlmFileDropMessage::VlmFileDropMessage(VeltraWindow* window, const std::string& path)
    : window_(window), path_(path) {
    const FileName name(path);
    // Locked when the message is made, not when it is delivered, since time may pass between the
    // two. A relative name is not locked.
    if (name.isAbsolute()) lock_.lock(name);
}

void VlmFileDropMessage::deliver() {
    // The window may have closed while the message waited. The pointer is compared but not
    // followed, so a stale one does no harm.
    if (window_ == nullptr || veltraApp.window != window_) return;
    ProjectManager* projects = AppServices::projectManager();
    // The user can refuse to close the current project; the dropped file is then not opened.
    if (projects == nullptr || !projects->confirmCloseProject("Opening file")) return;
    projects->openFile(FileName(path_));
}

}  // namespace Veltra
