// Fuzz target: the command-line parse, its usage text and the relink map. The input is the argument list,
// one argument per NUL-separated piece.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLineOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kMaxArguments = 64;
    std::vector<std::string> arguments = {"veltra"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < kMaxArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) arguments.push_back(current);

    Veltra::CommandLineOptions options;
    std::string message;
    if (!options.parse(arguments, message)) return 0;
    std::string text;
    (void)options.scriptFile(text);
    (void)options.scriptArguments();
    FileName file;
    (void)Veltra::getOptionFileName(options.linkMeshNode, file);
    try {
        (void)options.relinkMap();
    } catch (const TCLAP::ArgException&) {
    }
    return 0;
}
