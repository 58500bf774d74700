// Fuzz target: the preferences file of the user's configuration folder, read over the four preferences nodes
// that the start-up reads it into. The reader takes a file, so each input is written to one of the process's
// own (made once with mkstemp, removed at exit).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/PreferencesFile.h"
#include "nodes/NodeGraph.h"

namespace {

struct InputFile {
    std::string path;
    InputFile() {
        char name[] = "/tmp/veltra-fuzz-preferences-XXXXXX";
        const int descriptor = mkstemp(name);
        if (descriptor < 0) std::abort();
        close(descriptor);
        path = name;
    }
    ~InputFile() { unlink(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const InputFile input;
    const std::string& path = input.path;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    Veltra::RootNodeGraph root(Veltra::standardGraphInfo(), "Fuzz", Veltra::kCurrentSceneVersion);
    std::vector<Veltra::Node*> nodes;
    for (Veltra::NodeType type : {Veltra::NT_LOCAL_APP_PREFS, Veltra::NT_IMPORT_OBJ_PREFS,
                                  Veltra::NT_IMPORT_ALEMBIC_PREFS, Veltra::NT_IMPORT_VDB_PREFS})
        nodes.push_back(root.createNode(type, 0, "preferences", false, true, {0, 0}));
    Veltra::readPreferencesFile(nodes, FileName(path));
    return 0;
}
