// What the file-backed editor tests add to the editor fixture: one loader of scripted files for meshes,
// volumes, images and scatter lists in the file loader hooks, whose mesh and volume resources show their import
// settings through the settings dialog seam as the real ones do; a settings dialog that answers as told; the
// node model's file chooser double; and an animation dialog content that counts what it is asked.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "ImageDoubles.h"
#include "MeshDoubles.h"
#include "ServiceDoubles.h"
#include "VolumeDoubles.h"
#include "inspector/FileAnimationPrefsComponent.h"
#include "nodetypes/services/SceneArchiveImport.h"
#include "nodetypes/services/SettingsServices.h"

namespace inspectortest {

// Answers every settings dialog with the answer after letting edit change the working copy.
class AnsweringSettingsDialog : public SettingsDialogRunner {
public:
    // The dialog installs itself for as long as it lives and puts the former runner back at the
    // end. Nested instances must therefore be destroyed in reverse order.
    AnsweringSettingsDialog() : previous_(SettingsServices::setDialogRunner(this)) {}
    ~AnsweringSettingsDialog() override { SettingsServices::setDialogRunner(previous_); }
    // A copy would restore the former runner a second time when it is destroyed.
    AnsweringSettingsDialog(const AnsweringSettingsDialog&) = delete;
    AnsweringSettingsDialog& operator=(const AnsweringSettingsDialog&) = delete;

    int showSettingsDialog(const std::string& title, AttributeSet& values, bool, bool,
                           const ImportSettingsContext&) override {
        titles.push_back(title);
        // The edit runs whatever the answer will be, so a test can change values and then cancel,
        // and check that the caller drops the changes.
        if (edit) edit(values);
        return answer;
    }

    // Tests change this to let the dialog be cancelled; the default accepts.
    int answer = kOk;
    std::function<void(AttributeSet&)> edit;
    std::vector<std::string> titles;

private:
    SettingsDialogRunner* previous_;
};

// The import settings of a resource in the installed settings dialog, as the file library's resources show them.
inline bool showSettingsOf(const FileData& resource, AttributeSet* target) {
    SettingsDialogRunner* runner = SettingsServices::dialogRunner();
    if (runner == nullptr || target == nullptr || resource.settings() == nullptr) return false;
    // The dialog works on a copy. If it is cancelled, neither the resource nor the target has
    // changed.
    AttributeSet values(*resource.settings());
    ImportSettingsContext context;
    context.file = resource.name();
    if (runner->showSettingsDialog("Import settings for " + resource.name().file.getFileString(), values, true, false,
                                   context) != SettingsDialogRunner::kOk)
        return false;
    // Accepted values go to the target only; the settings of the resource itself stay as they were
    // loaded.
    target->assignFrom(values);
    return true;
}

// Only the import settings differ from the plain double. The constructors are inherited, so it is
// built in the same way.
class SettingsMeshFile : public testdoubles::FakeMeshFile {
public:
    using FakeMeshFile::FakeMeshFile;
    bool showImportSettings(AttributeSet* target) override { return showSettingsOf(*this, target); }
};

class SettingsVolumeFile : public testdoubles::FakeVolumeFile {
public:
    using FakeVolumeFile::FakeVolumeFile;
    bool showImportSettings(AttributeSet* target) override { return showSettingsOf(*this, target); }
};

// An image whose pixel buffer has the given size.
class SizedImageFile : public FileImage {
public:
    // The byte count is separate from the pixel size and is not checked against it, so a test can
    // state any memory size without working out a matching resolution.
    SizedImageFile(const PackagedFileName& name, const std::string& kind, Vec2<int> size, size_t bytes)
        : FileImage(&imageDataAttributeInfos(), name, kind), size_(size), bytes_(bytes) {}
    void load(FileDataProgressCallback, void*) override {
        AttributeSet& s = *settings();
        std::vector<unsigned char> pixels(bytes_, 0);
        s.attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(pixels.data(), pixels.size()));
        s.attribute(A_SIZE).setInt2(size_);
        // The type is the same for both kinds, so an image loaded as "mono" also reports LDR_RGBA.
        s.attribute(A_TYPE).setInt(LDR_RGBA);
        s.attribute(A_SOURCE_INFO).setString("8-bit RGBA");
    }
    bool save(std::ostream&, FileDataProgressCallback, void*) override { return false; }
    bool isValid() const override { return true; }

private:
    Vec2<int> size_;
    size_t bytes_;
};

// The files the editors can load, by their full path; a load of any other file fails. Every load is counted.
class ScriptedFiles {
public:
    // What a scripted image reports after loading: its pixel size and the length of its buffer,
    // which need not agree.
    struct Image {
        Vec2<int> size;
        size_t bytes;
    };
    std::set<std::string> meshes;
    std::set<std::string> volumes;
    std::map<std::string, Image> images;
    std::map<std::string, std::vector<Matrix<float>>> scatters;
    // Counts resources that were really loaded. A request served from an already registered
    // resource, or one that fails, leaves it unchanged.
    int loads = 0;

    ScriptedFiles() {
        // The hooks are plain function pointers and carry no object, so the static loaders find
        // their script through this pointer. It is set before the hooks are installed, and only
        // one instance may exist at a time.
        current() = this;
        FileLoaderHooks hooks;
        hooks.loadGeometryFile = &loadMesh;
        hooks.loadVolumeFile = &loadVolume;
        hooks.loadImageFile = &loadImage;
        hooks.loadScatterFile = &loadScatter;
        previous_ = setFileLoaderHooks(hooks);
    }
    ~ScriptedFiles() {
        // The hooks go back first. In the other order a loader could still be reached while the
        // pointer is already null.
        setFileLoaderHooks(previous_);
        current() = nullptr;
    }
    ScriptedFiles(const ScriptedFiles&) = delete;
    ScriptedFiles& operator=(const ScriptedFiles&) = delete;

private:
    // Returns a reference to the pointer, so the constructor and destructor can assign through the
    // call.
    static ScriptedFiles*& current() {
        static ScriptedFiles* files = nullptr;
        return files;
    }
    // The cast is unchecked, so the resource must really be a T. Loading comes before registering,
    // so that later lookups find a resource with its content in place.
    template <typename T>
    static FileDataRef<T> registered(FileData* resource) {
        resource->load(nullptr, nullptr);
        FileData::registerLoaded(resource);
        ++current()->loads;
        return FileDataRef<T>(static_cast<T*>(resource));
    }
    // A resource registered under the same name and kind but of another type counts as not found,
    // and the caller goes on to load the file.
    template <typename T>
    static FileDataRef<T> found(const PackagedFileName& name, const std::string& kind) {
        const FileDataRef<> resource = FileData::find(name, kind);
        if (auto* typed = dynamic_cast<T*>(resource.get())) return FileDataRef<T>(typed);
        return nullptr;
    }
    static FileDataRef<FileMesh> loadMesh(const PackagedFileName& name, const std::string& kind, Node* node, bool reuse) {
        // A registered resource is returned before the script is consulted, so removing a path
        // from the set doesn't affect a mesh that is already loaded. Without reuse a new resource
        // is made.
        if (reuse)
            if (auto resource = found<FileMesh>(name, kind)) return resource;
        if (current()->meshes.count(name.file.getFullString()) == 0) return nullptr;
        // The mesh is given the addresses of both objects. They are static so that they outlive
        // this call and also the script, since a resource may be held longer than either.
        static std::vector<std::string> built;
        static const testdoubles::FakeMeshContent content;
        FileDataRef<FileMesh> resource(new SettingsMeshFile(name, kind, &content, &built));
        // The node's settings are copied before registered() loads the file, so the load already
        // sees them.
        if (node != nullptr) resource->settings()->assignFrom(node->attributes());
        return registered<FileMesh>(resource.get());
    }
    static FileDataRef<FileVolume> loadVolume(const PackagedFileName& name, const std::string& kind, Node* node,
                                              bool reuse) {
        if (reuse)
            if (auto resource = found<FileVolume>(name, kind)) return resource;
        if (current()->volumes.count(name.file.getFullString()) == 0) return nullptr;
        FileDataRef<FileVolume> resource(new SettingsVolumeFile(name, std::vector<float>{0.5f}));
        // The import settings start from the node's, as the volume reader's do.
        if (node != nullptr) resource->settings()->assignFrom(node->attributes());
        return registered<FileVolume>(resource.get());
    }
    static FileDataRef<FileImage> loadImage(const PackagedFileName& name, bool mono, const AttributeSet* attributes) {
        // The kind is part of the lookup, so one file requested both ways gives two resources and
        // two loads.
        const std::string kind = mono ? "mono" : "rgba";
        // Passing attributes asks for a fresh load, because a registered image may have been read
        // with different ones. The attributes themselves are not used by this double.
        if (attributes == nullptr)
            if (auto resource = found<FileImage>(name, kind)) return resource;
        const auto image = current()->images.find(name.file.getFullString());
        if (image == current()->images.end()) return nullptr;
        FileDataRef<FileImage> resource(new SizedImageFile(name, kind, image->second.size, image->second.bytes));
        return registered<FileImage>(resource.get());
    }
    static FileDataRef<ScatterFile> loadScatter(const PackagedFileName& name, const AttributeSet&, bool reload) {
        // The node's attributes play no part here: the transforms come straight from the script,
        // and only the reload flag decides whether a registered resource is used.
        if (!reload)
            if (auto resource = found<ScatterFile>(name, "")) return resource;
        const auto file = current()->scatters.find(name.file.getFullString());
        if (file == current()->scatters.end()) return nullptr;
        FileDataRef<ScatterFile> resource(new testdoubles::FakeScatterFile(name, file->second));
        return registered<ScatterFile>(resource.get());
    }

    FileLoaderHooks previous_;
};

// Opens every archive and imports nothing into it.
class OpeningArchives : public SceneArchiveImporter {
public:
    // Reports itself as open for any name, so no archive has to exist on disk.
    class Archive : public SceneArchive {
    public:
        explicit Archive(const PackagedFileName& name) : name_(name) {}
        const PackagedFileName& fileName() const override { return name_; }
        bool isOpen() const override { return true; }

    private:
        PackagedFileName name_;
    };
    OpeningArchives() : previous_(SceneArchiveImport::setImporter(this)) {}
    ~OpeningArchives() override { SceneArchiveImport::setImporter(previous_); }
    OpeningArchives(const OpeningArchives&) = delete;
    OpeningArchives& operator=(const OpeningArchives&) = delete;
    std::shared_ptr<SceneArchive> openArchive(const PackagedFileName& name) override {
        return std::make_shared<Archive>(name);
    }
    // Reports success and leaves the graph untouched, so whatever a test finds in the graph was
    // not put there by the import.
    bool importScene(SceneArchive&, const std::string&, NodeGraph&) override { return true; }

private:
    SceneArchiveImporter* previous_;
};

// The animation dialog's content: counts its creations and applications.
class CountingAnimationContent : public FileAnimationPrefsComponent {
public:
    // The counters are static because the content is made by a static function, before a test
    // holds any instance. They outlive a test, so SetUp of the fixture sets them back to zero.
    static inline int created = 0;
    static inline int applied = 0;
    static std::unique_ptr<FileAnimationPrefsComponent> create(NodeItem*) {
        ++created;
        auto content = std::make_unique<CountingAnimationContent>();
        content->setSize(200, 60);
        return content;
    }
    void applyAnimation() override { ++applied; }
};

class FileEditorTest : public EditorTest {
protected:
    void SetUp() override {
        // The base class goes first, since it prepares the clock and the observers that the
        // editors use.
        EditorTest::SetUp();
        CountingAnimationContent::created = CountingAnimationContent::applied = 0;
    }

    // A node of the type whose A_FILENAME is animated and which reads from a package.
    NodeItem& packagedAnimatedNode(NodeItem& node) {
        node.attributes().attribute(A_PACKAGE).setString("/scenes/old.tarq");
        node.attributes().attribute(A_FILENAME).setString("inner/old.file");
        node.setAnimator(A_FILENAME, makeRef<StillAnimator>(), 0);
        // The attributes were written directly, so the node is marked dirty and evaluated here to
        // take them in before an editor is built on it.
        node.attributes().markDirty(true);
        node.evaluate(false, false);
        // Dropping the setup's steps lets a test count its own undo steps from zero.
        history.reset();
        return node;
    }

    // Runs the action while a timer ends the first settings dialog that shows with the result.
    static void answerDialog(int result, const std::function<void()>& action) {
        // The action is expected to block in the dialog's modal loop. The timer is served from
        // inside that loop, which is how the dialog can be ended while the action has not yet
        // returned.
        struct Answer : juce::Timer {
            int result = 0;
            int ticks = 0;
            void timerCallback() override {
                auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
                // A modal component that is no dialog window, or one not yet on screen, is waited
                // for until a later tick.
                if (dialog != nullptr && dialog->isShowing()) {
                    dialog->exitModalState(result);
                    stopTimer();
                } else if (++ticks > 200) {
                    // Gives up after about 200 * 30 ms = 6 s without a dialog. A dialog that opens
                    // later is not answered by this timer.
                    stopTimer();
                }
            }
        } answer;
        answer.result = result;
        // Must start before the action, which doesn't return until its dialog has closed.
        answer.startTimer(30);
        action();
        // The action may have finished without showing a dialog, in which case the timer is still
        // running. It has to stop before the local object goes away.
        answer.stopTimer();
    }

    // The chooser comes before the slot that holds its address, so it is built first and destroyed
    // last. These doubles are in place before SetUp runs and stay until after TearDown, so editors
    // closed there still find them.
    testdoubles::ScriptedFileChooser chooser;
    testdoubles::ScopedFileChooser chooserSlot{&chooser};
    ScriptedFiles files;
    testdoubles::RecordingVolumeGridConverter converter;
    testdoubles::ScopedFakeVolumeSources sources;
    AnsweringSettingsDialog dialog;
    OpeningArchives archives;
};

}  // namespace inspectortest
