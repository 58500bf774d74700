// A script manager double: records every run and answers with the outcome the test scripted.
#pragma once

#include <string>
#include <vector>

#include "app/ScriptManager.h"

namespace apptestsupport {

// Both run methods execute nothing: they append a Run to the shared list before they look at the
// scripted outcome, so failed runs are recorded too, in call order.
class ScriptedScriptManager : public Veltra::ScriptManager {
public:
    struct Run {
        std::string source;
        std::string name;
        std::string file;
        std::vector<std::string> arguments;
        // Not owned and not called here; it may dangle once the caller's listener is gone.
        Veltra::LuaScriptListener* listener;
    };

    // The scripted outcome of every run.
    bool succeeds = true;
    std::string error;
    int errorLine = -1;
    int result = 0;

    std::vector<Run> runs;
    std::vector<Veltra::ScriptEntry> entries;

    bool runScript(const std::string& source, const std::string& name, const FileName& file,
                   const std::vector<std::string>* arguments, Veltra::LuaScriptListener* listener,
                   std::string& errorText, int& line) override {
        // A null argument list is recorded as an empty one, so the two look alike in the record.
        runs.push_back({source, name, file.getFullString(),
                        arguments != nullptr ? *arguments : std::vector<std::string>(), listener});
        // On success errorText and line keep whatever the caller put in them.
        if (succeeds) return true;
        errorText = error;
        line = errorLine;
        return false;
    }

    bool runScriptFile(const std::string& fileName, const std::vector<std::string>& arguments,
                       Veltra::LuaScriptListener*, std::string& errorText, int& outResult) override {
        runs.push_back({std::string(), std::string(), fileName, arguments, nullptr});
        if (succeeds) {
            outResult = result;
            return true;
        }
        errorText = error;
        // On failure the out value carries the error line instead of the result: with errorLine 7
        // and result 0 the caller gets 7.
        outResult = errorLine;
        return false;
    }

    const std::vector<Veltra::ScriptEntry>& scripts() const override { return entries; }
};

}  // namespace apptestsupport
