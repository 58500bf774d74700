// Every call from the program into a plug-in's code goes through callPluginCode: an exception the plug-in
// throws ends at the call, is reported as "Module '<name>': <what>" and disables the plug-in's module; the
// code of a disabled module is not called again. The module loader, which lives above the API, installs the
// handler that knows the modules; without one the failure is only logged. Not part of what plug-ins see.
#pragma once

#include <exception>
#include <string>

namespace Veltra {

class PluginCallHandler {
public:
    virtual ~PluginCallHandler() = default;
    // Whether the code at the address belongs to a disabled module. Any thread.
    virtual bool isDisabled(const void* code) = 0;
    // The code at the address threw: report it and disable its module. Any thread.
    virtual void failed(const void* code, const std::string& what) = 0;
};

// Installs the handler (null removes it) and returns the one installed before.
PluginCallHandler* setPluginCallHandler(PluginCallHandler* handler);

// The file name of the library that holds the code ("program" when none is found).
std::string codeLibraryName(const void* code);

bool isPluginCodeDisabled(const void* code);
void reportPluginFailure(const void* code, const std::string& what);

// Runs call, which calls the plug-in function at code. False when the code is null or disabled (not called)
// or when it threw (reported).
template <typename Function, typename Call>
bool callPluginCode(Function* code, Call&& call) {
    const void* address = reinterpret_cast<const void*>(code);
    if (code == nullptr || isPluginCodeDisabled(address)) return false;
    try {
        call();
        return true;
    } catch (const std::exception& failure) {
        reportPluginFailure(address, failure.what());
    } catch (...) {
        reportPluginFailure(address, "an exception of unknown type");
    }
    return false;
}

}  // namespace Veltra
