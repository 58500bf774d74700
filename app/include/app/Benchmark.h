// The benchmark of the application: the process-wide flag that it runs, and the upload of its results,
// which this system does not support. VeltraApp::runBenchmark runs the benchmark script.
#pragma once

#include <string>

namespace Veltra {

// The script name under which the benchmark runs, and the title of its error message.
inline constexpr const char* kBenchmarkScriptName = "veltrabenchmark.lua";
inline constexpr const char* kBenchmarkErrorTitle = "Veltra Benchmark Error";
// The application's return value after a failed benchmark.
inline constexpr int kBenchmarkFailureReturnValue = 100;

// False until the benchmark starts; never cleared afterwards.
bool isBenchmarkRunning();
// False: results are not uploaded anywhere.
bool benchmarkUploadSupported();
// False; nothing is sent.
bool uploadBenchmarkResult(const std::string& resultXml);

}  // namespace Veltra
