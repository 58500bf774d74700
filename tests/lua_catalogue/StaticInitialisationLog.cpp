// Records the ERROR lines logged while the process's static initialisers run: its own initialiser has the
// first priority, so it runs before the catalogue's, whatever the link order.
#include "StaticInitialisationLog.h"

#include <cstring>

#include "foundation/Log.h"

namespace Veltra::cataloguetest {
namespace {

std::vector<std::string>& recorded() {
    static std::vector<std::string> lines;
    return lines;
}

void recordErrorLine(const char* line) {
    if (std::strstr(line, "ERROR") != nullptr) recorded().push_back(line);
}

struct Recorder {
    Recorder() { addLogSink(&recordErrorLine); }
};

__attribute__((init_priority(101))) Recorder recorder;

}  // namespace

std::vector<std::string> staticInitialisationErrors() {
    removeLogSink(&recordErrorLine);
    return recorded();
}

}  // namespace Veltra::cataloguetest
