// The handle through which plug-ins reach a free-standing scene: a root graph made for a scene version,
// converted to the current version, moved in time, imported from scene files, scene text and packaged
// scenes, and exported as scene text. A root graph handle is a graph handle (veltra/ApiNodeGraph.h): the
// root graph itself, destroyed with ApiItem::destroy. A null handle stands for the model's null graph ("Tried
// to access null node graph"): it changes nothing, its time span is (0, 0), its imports fail and its export
// is the text of an empty scene.
#ifndef VELTRA_API_ROOT_NODE_GRAPH_H
#define VELTRA_API_ROOT_NODE_GRAPH_H

#include <cstddef>
#include <cstdint>

#include "veltra/ApiNodeGraph.h"
#include "veltra/ApiTypes.h"

namespace Veltra {

class VELTRA_API ApiRootNodeGraph : public ApiNodeGraph {
public:
    ApiRootNodeGraph() = delete;
    ApiRootNodeGraph(const ApiRootNodeGraph&) = delete;
    ApiRootNodeGraph& operator=(const ApiRootNodeGraph&) = delete;
    ~ApiRootNodeGraph() = delete;

    // Asked for a file the scene names that does not exist; answers an absolute path to use instead, or null.
    using AssetCallback = const char* (*)(const char* path, void* userData);
    // Sets *data to the next block of package bytes and answers its size; 0 or a null block ends the data.
    using ReadCallback = uint64_t (*)(void* userData, const void** data);

    // An empty root graph of no project, at the smaller of version and the current version 3040000.
    static ApiRootNodeGraph* create(uint32_t version);
    // Deletes every item and sets the version as create does.
    void init(uint32_t version);
    // Brings every item of an older version up to the current one, then evaluates all, sources first.
    void convertAndEvaluate();
    // The earliest start and the latest end of the animations in the scene; (0, 0) when nothing is animated.
    Vec2<float> animationTimeSpan() const;
    // Moves every item to the time (nothing at all when the time is the current one) and tells the time
    // observers; with sendUpdate the update observers too.
    void updateTime(float time, bool sendUpdate);

    // The imports replace the graph's content by the scene read, converted and evaluated, and write the
    // version the scene declares into version. A failed import leaves the graph, its items, version and time
    // as they were, and logs why. A ".tarq" path (in any case) is a packaged scene; relative paths are refused.
    bool import(const char* path, uint32_t& version, AssetCallback assetCallback, void* userData);
    bool import(const char* text, size_t length, const char* sceneFileName, uint32_t& version,
                AssetCallback assetCallback, void* userData);
    // Packages delivered by a callback or in memory unpack their files into a new private folder of the
    // user's cache folder, against which the scene's relative file names resolve.
    bool import(const char* name, uint32_t& version, ReadCallback readCallback, void* readUserData,
                AssetCallback assetCallback, void* assetUserData);
    bool import(const char* name, uint32_t& version, const void* data, size_t size, AssetCallback assetCallback,
                void* assetUserData);

    // The scene as text. With a folder, data of items that has no file yet is saved into its "assets"
    // subfolder, and with relativePaths plain file names are written relative to the folder. The text lives
    // in one buffer per thread, valid until that thread's next export.
    const char* exportToString(const char* folder, bool relativePaths);

    // Told when the database window is closed (by its close button, Escape, closeDbWindow or a reset), with
    // the user data and true.
    using DbWindowCallback = void (*)(void* userData, bool closed);
    // Shows the database window "Veltra DB" for this root graph, one at a time. For the graph it already shows
    // nothing changes (a hidden window shows again where it was; the callback given now is not taken over); for
    // another graph the open window is closed and replaced. The flag has no effect. From another thread the call
    // runs on the message thread and waits.
    void showDbWindow(DbWindowCallback callback, void* userData, bool flag);
    // Closes the database window as its close button does when it shows; with deleteWindow it is deleted too and
    // the next showDbWindow makes a new one. Nothing when there is none.
    static void closeDbWindow(bool deleteWindow);
};

}  // namespace Veltra

#endif  // VELTRA_API_ROOT_NODE_GRAPH_H
