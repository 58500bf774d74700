// The test plug-in's round of binary tables and threads: it writes a table of three values, a thread of its
// own reads the file back and hands the sum to the message thread, where the host collects it.
#include <atomic>

#include "PluginChecks.h"
#include "veltra/ApiBinaryTable.h"
#include "veltra/ApiThread.h"

using namespace Veltra;

namespace {

struct TableRound {
    const char* path = nullptr;
    ApiThread* thread = nullptr;
    std::atomic<bool> delivered{false};
    // Written on the message thread only.
    long long sum = -1;
    bool onMessageThread = false;
};

TableRound round;

void* deliverSum(void* sum) {
    round.sum = *static_cast<long long*>(sum);
    round.onMessageThread = ApiThread::isThisTheMessageThread();
    return sum;
}

void readAndSum(void*) {
    unsigned version = 0;
    ApiBinaryTable* table = ApiBinaryTable::read(round.path, version);
    long long sum = 0;
    if (table != nullptr) {
        int i = 0;
        float f = 0;
        long long l = 0;
        if (table->get(1, i) && table->get(2, f) && table->get(3, l)) sum = i + static_cast<long long>(f) + l;
        table->destroy();
    }
    if (ApiThread::callFunctionOnMessageThread(deliverSum, &sum) == &sum) round.delivered = true;
}

}  // namespace

// Writes the table to path and starts the thread; false when the table could not be written.
VELTRA_PLUGIN_EXPORT bool veltraTestStartTableRound(const char* path) {
    round.path = path;
    ApiBinaryTable* table = ApiBinaryTable::create();
    table->set(1, 40);
    table->set(2, 2.0f);
    table->set(3, 100LL);
    const bool written = table->write(path);
    table->destroy();
    if (!written) return false;
    round.thread = ApiThread::create("table round", readAndSum, nullptr);
    round.thread->startThread();
    return true;
}

VELTRA_PLUGIN_EXPORT bool veltraTestTableRoundDelivered() { return round.delivered; }

// Ends the thread; the sum the message thread received, or -1 when it was received elsewhere.
VELTRA_PLUGIN_EXPORT long long veltraTestFinishTableRound() {
    round.thread->destroy();
    round.thread = nullptr;
    return round.onMessageThread ? round.sum : -1;
}
