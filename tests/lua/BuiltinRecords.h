// The resource data file that the build packs ("veltra.dat", with the built-in scripts), loaded for a test
// into the application's record table and the node types' record source, both restored afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "nodetypes/services/ResourceRecords.h"

namespace Veltra::luatest {

class BuiltinRecords {
public:
    BuiltinRecords();
    ~BuiltinRecords();
    BuiltinRecords(const BuiltinRecords&) = delete;
    BuiltinRecords& operator=(const BuiltinRecords&) = delete;

    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }
    // The record's bytes as text; empty when it is missing.
    static std::string text(int32_t record);

private:
    ResourceRecordSource* previousSource_;
    bool loaded_ = false;
    std::string error_;
};

}  // namespace Veltra::luatest
