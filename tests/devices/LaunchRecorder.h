// Scripts CPU kernels that record every launch they receive (kernel, grid, block, shared bytes and the raw
// parameter bytes), optionally running a body of the test as well.
#pragma once

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "cuda_driver/CpuDriverTesting.h"

struct RecordedLaunch {
    std::string kernel;
    uint32_t grid[2] = {0, 0};
    uint32_t block[2] = {0, 0};
    uint32_t sharedBytes = 0;
    std::vector<std::vector<uint8_t>> parameters;

    template <typename T>
    T parameter(size_t index) const {
        T value{};
        if (index < parameters.size() && parameters[index].size() == sizeof(T))
            std::memcpy(&value, parameters[index].data(), sizeof(T));
        else
            ADD_FAILURE() << kernel << ": parameter " << index << " has another size";
        return value;
    }
};

class LaunchRecorder {
public:
    // Scripts the kernel with the parameter sizes; body (when given) runs once per launch after recording.
    void script(const std::string& kernel, std::vector<uint32_t> sizes, CpuKernelBody body = nullptr) {
        scriptCpuKernel(kernel, std::move(sizes), [this, body](const CpuKernelLaunch& launch, const CpuBlockRange& r) {
            if (r.begin != 0) return;  // one record per launch (the tests' driver runs one worker)
            RecordedLaunch record;
            record.kernel = std::string(launch.kernelName());
            for (int axis = 0; axis < 2; ++axis) {
                record.grid[axis] = launch.gridDim(axis);
                record.block[axis] = launch.blockDim(axis);
            }
            record.sharedBytes = launch.sharedBytes();
            for (size_t i = 0; i < launch.parameterCount(); ++i) {
                const auto* bytes = static_cast<const uint8_t*>(launch.parameter(i));
                record.parameters.emplace_back(bytes, bytes + launch.parameterSize(i));
            }
            {
                std::lock_guard lock(mutex_);
                launches_.push_back(std::move(record));
            }
            if (body) body(launch, r);
        });
    }

    std::vector<RecordedLaunch> launches() const {
        std::lock_guard lock(mutex_);
        return launches_;
    }
    std::vector<RecordedLaunch> launchesOf(const std::string& kernel) const {
        std::vector<RecordedLaunch> found;
        for (const RecordedLaunch& l : launches())
            if (l.kernel == kernel) found.push_back(l);
        return found;
    }
    std::vector<std::string> kernelOrder() const {
        std::vector<std::string> names;
        for (const RecordedLaunch& l : launches()) names.push_back(l.kernel);
        return names;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        launches_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<RecordedLaunch> launches_;
};
