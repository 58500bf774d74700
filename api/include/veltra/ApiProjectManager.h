// The open project as plug-ins reach it: its scene and fixed settings nodes, its file name, a reset to a new
// empty scene, loading a project file, and observers told after the project was replaced. All static.
//
// resetProject and loadProject called from another thread run on the message thread and wait for it: a
// thread that the message thread itself waits for must not call them (nor ApiNodeGraph::showWindow).
#ifndef VELTRA_API_PROJECT_MANAGER_H
#define VELTRA_API_PROJECT_MANAGER_H

#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiNode;
class ApiRootNodeGraph;

class VELTRA_API ApiProjectManager {
public:
    // A plug-in's observer: callback(userData) runs on the message thread after every replacement of the
    // project. The record stays alive, at its address, until it is removed; its members are read at every
    // notification.
    struct Observer {
        void (*callback)(void* userData);
        void* userData;
    };

    // An answer to a file the scene cannot find: an absolute path to use instead, or null.
    using AssetResolveCallback = const char* (*)(const char* fileName, void* userData);

    // The current project's scene; null when there is none. Handles of the project are invalid after a reset
    // or load.
    static ApiRootNodeGraph* rootNodeGraph();
    // The application's fixed nodes, valid for the whole run; null (logged) when missing.
    static ApiNode* applicationPreferences();
    static ApiNode* materialBall();
    // The current project's settings nodes; null (logged) when missing.
    static ApiNode* projectSettings();
    static ApiNode* previewRenderTarget();

    // The project's file name; empty for a project without one. One buffer per thread, overwritten by the
    // thread's next call.
    static const char* getCurrentProject();
    // Replaces the project by a new empty scene, after asking whether the current one may go ("New
    // VeltraRender Scene"); false when it may not.
    static bool resetProject();
    // Opens a ".vls", ".vlm" or ".tarq" file as the project; false (shown, the project kept and no observer
    // told) when the file is missing, of another kind or cannot be read.
    static bool loadProject(const char* path, AssetResolveCallback assetResolveCallback = nullptr,
                            void* userData = nullptr);
    // Whether the current project was read from a packaged scene (".tarq").
    static bool loadedFromPackage();

    // Adding one observer twice makes it called twice per change; removal takes out the first addition.
    static void addObserver(Observer& observer);
    static void removeObserver(Observer& observer);
};

}  // namespace Veltra

#endif
