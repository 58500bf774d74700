// The test plug-in's ApiLogManager calls and its counting sinks.
#include <array>
#include <atomic>
#include <string>
#include <utility>

#include "LogCalls.h"
#include "PluginChecks.h"
#include "veltra/ApiLogManager.h"

using namespace Veltra;

namespace {

struct SinkRecord {
    std::atomic<int> calls{0};
    std::string lastText;  // written under the log's lock
};

std::array<SinkRecord, LogCalls::kSinkCount> sinkRecords;

template <int N>
void countingSink(const char* text) {
    sinkRecords[N].lastText = text;
    sinkRecords[N].calls.fetch_add(1);
}

template <int... N>
constexpr std::array<ApiLogManager::LogCallback, sizeof...(N)> makeSinks(std::integer_sequence<int, N...>) {
    return {&countingSink<N>...};
}

constexpr auto sinks = makeSinks(std::make_integer_sequence<int, LogCalls::kSinkCount>());

int pluginLogFlag = 0;

const LogCalls logCalls = {
    [](int sink) { return ApiLogManager::registerLogCallbackProc(sinks[sink]); },
    [](int sink) { return ApiLogManager::unregisterLogCallbackProc(sinks[sink]); },
    [](int sink) { return sinkRecords[sink].calls.load(); },
    [](int sink) { return sinkRecords[sink].lastText.c_str(); },
    [] {
        for (SinkRecord& record : sinkRecords) {
            record.calls = 0;
            record.lastText.clear();
        }
    },

    [](const char* text) { ApiLogManager::log(text); },
    [](const char* text) { ApiLogManager::logError(text); },
    [](const char* text) { ApiLogManager::logFmt("%s", text); },
    [](int number, const char* text) { ApiLogManager::logFmt("%d-%s", number, text); },
    [] {
        const char* volatile none = nullptr;
        ApiLogManager::logFmt(none);
    },
    [](int number) { ApiLogManager::logErrorFmt("error %d", number); },
    [](const char* prefix, int number) { ApiLogManager::__logFmtPrefix(prefix, "value %d", number); },
    [](const char* name) {
        pluginLogFlag = ApiLogManager::__registerLogFlag(pluginLogFlag, "\"apiTest\"", name, "A flag of the test plug-in");
        return pluginLogFlag;
    },
    [] { return pluginLogFlag; },
    [] { ApiLogManager::openVeltraLogWindow(); },
};

}  // namespace

VELTRA_PLUGIN_EXPORT const LogCalls* veltraTestLogCalls() { return &logCalls; }
