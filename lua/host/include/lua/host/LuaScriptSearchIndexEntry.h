// A "Run script" entry of the script manager's search index: activating it runs the script through the
// "Run script" command.
#pragma once

#include <cstdint>
#include <string>

#include "app/SearchIndex.h"

namespace Veltra {

class LuaScriptSearchIndexEntry : public SearchIndexEntry {
public:
    static constexpr int32_t kRunScriptCommand = 98;
    // The command parameter that holds the script's position.
    static constexpr int kIndexParameter = 1;

    LuaScriptSearchIndexEntry(const std::string& name, uint64_t index);

    std::string displayText() const override { return text_; }
    void activate() override;

    const std::string& name() const { return name_; }
    uint64_t index() const { return index_; }

private:
    std::string name_;
    uint64_t index_;
    std::string text_;
};

}  // namespace Veltra
