// The benchmark run and its flag.
#include "app/Benchmark.h"

#include <atomic>

#include "app/ConsoleScriptListener.h"
#include "app/ResourceRecordTable.h"
#include "app/ScriptManager.h"
#include "app/VeltraApp.h"
#include "foundation/MessageBox.h"

namespace Veltra {

namespace {

// Runs the benchmark script stored in the program's resource table, with its output on the
// console, and turns a failure into a warning and a return value.
std::atomic<bool> benchmarkRunning{false};

constexpr const char* kBenchmarkScriptMissingText = "the benchmark script is missing from the resource data file";

std::string benchmarkSource() {
    const ResourceRecordEntry& entry = resourceRecordTable[ResourceRecordIndex::kBenchmarkScript];
    // An empty string stands for a missing record. A negative size has to be caught here, as the
    // cast to size_t would turn it into a huge length.
    if (entry.data == nullptr || entry.size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(entry.data), static_cast<size_t>(entry.size));
}

}  // namespace

// True from the start of the first run onwards; the end of a run does not clear it.
bool isBenchmarkRunning() { return benchmarkRunning.load(); }

bool benchmarkUploadSupported() { return false; }

// Refuses without reading the result, in line with benchmarkUploadSupported().
bool uploadBenchmarkResult(const std::string&) { return false; }

void VeltraApp::runBenchmark(const std::vector<std::string>& arguments) {
    benchmarkRunning.store(true);
    std::string error;
    int errorLine = 0;
    bool succeeded = false;
    const std::string source = benchmarkSource();
    if (source.empty()) {
        // A missing record must not pass for a benchmark that ran.
        error = kBenchmarkScriptMissingText;
    } else if (scriptManager != nullptr) {
        // The figures are the run's result: on standard output, whatever the log's verbosity.
        ConsoleScriptListener console;
        succeeded = scriptManager->runScript(source, kBenchmarkScriptName, FileName(), &arguments, &console,
                                             error, errorLine);
    } else {
        error = UnavailableScriptManager::kErrorText;
    }
    // A missing script, a missing script manager and a script that failed all go on to the message
    // below; success leaves returnValue untouched.
    if (succeeded) return;
    showMessageBox(kBenchmarkErrorTitle, std::string(kBenchmarkErrorTitle) + ":\n" + error, nullptr,
                   MESSAGE_BOX_WARNING);
    returnValue = kBenchmarkFailureReturnValue;
}

}  // namespace Veltra
