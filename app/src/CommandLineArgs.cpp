// The checks that the command line adds to TCLAP's argument kinds.
#include "app/CommandLineArgs.h"

#include <tclap/OptionalUnlabeledTracker.h>

namespace Veltra {

namespace CommandLineArgsDetail {

std::string unreadableValueText(const std::string& text) {
    return "Couldn't read argument value from string '" + text + "'";
}

// TCLAP refuses an optional positional argument after another one of the process; each options record
// has exactly one, so a record built after an earlier one starts the tracking afresh. Returns false, the
// "required" flag of the positional argument.
static bool forgetEarlierPositionalArgs() {
    TCLAP::OptionalUnlabeledTracker::alreadyOptional() = false;
    return false;
}

}  // namespace CommandLineArgsDetail

PositionalFileArg::PositionalFileArg(const std::string& name, const std::string& description,
                                     const std::string& typeLabel)
    // Not required; the tracking is reset before the base constructor checks it.
    : TCLAP::UnlabeledValueArg<std::string>(name, description,
                                            CommandLineArgsDetail::forgetEarlierPositionalArgs(), std::string(),
                                            typeLabel) {}

bool PositionalFileArg::processArg(int* i, std::vector<std::string>& args) {
    const std::string& text = args[static_cast<size_t>(*i)];
    if (!text.empty() && text[0] == TCLAP::Arg::flagStartChar()) return false;
    return TCLAP::UnlabeledValueArg<std::string>::processArg(i, args);
}

}  // namespace Veltra
