// The command line of the process: every option a run accepts (TCLAP argument objects, in the order in
// which they are registered), the parse of the process arguments into them, and the typed accessors
// through which the start-up, the automation and the batch render consumer read them. Arguments only
// give values; a path given on the command line only names a file to open or write.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "app/CommandLineArgs.h"
#include "app/CommandLineOutput.h"
#include "foundation/FileName.h"

namespace Veltra {

// Node name to the file that replaces the node's stored file name.
using RelinkMap = std::map<std::string, FileName>;

// A command-line path resolved against the process's current working directory; an empty text gives an
// empty relative name, an absolute text stays as it is.
FileName fileNameFromArgument(const std::string& text);

// True with the value when the option was given; the value is left alone otherwise.
template <typename T>
    requires std::is_arithmetic_v<T>
bool getOptionValue(const TCLAP::ValueArg<T>& option, T& value) {
    if (!option.isSet()) return false;
    value = option.getValue();
    return true;
}
// Text options: also false for an empty value; one pair of enclosing double quotes is removed, and the
// result is true only when something is left.
bool getOptionValue(const TCLAP::ValueArg<std::string>& option, std::string& value);
// The text value as a file name resolved by fileNameFromArgument; false with an empty name otherwise.
bool getOptionFileName(const TCLAP::ValueArg<std::string>& option, FileName& file);

class CommandLineOptions {
public:
    CommandLineOptions();
    CommandLineOptions(const CommandLineOptions&) = delete;
    CommandLineOptions& operator=(const CommandLineOptions&) = delete;

    // Takes the program name followed by the process arguments; on return the program name and every
    // "-psn_" argument are gone. False with the error text and usage, or with the help or version text
    // (usageRequested then set), in message.
    bool parse(std::vector<std::string>& arguments, std::string& message);

    bool hasImageOutput() const;
    bool hasCameraMotion() const;
    bool hasSunDirection() const;
    bool hasScript() const;
    bool hasScriptArguments() const;
    bool hasNetTest() const;
    bool hasNoModules() const;

    bool scriptFile(std::string& file) const;
    std::vector<std::string> scriptArguments() const;
    // Throws TCLAP::ArgParseException for a relink value without '='.
    RelinkMap relinkMap() const;

    // The accessors under the names the automation uses.
    static bool getString(const TCLAP::ValueArg<std::string>& option, std::string& value) {
        return getOptionValue(option, value);
    }
    static bool getInt(const TCLAP::ValueArg<int>& option, int& value) { return getOptionValue(option, value); }
    static bool getFloat(const TCLAP::ValueArg<float>& option, float& value) { return getOptionValue(option, value); }
    static bool getFileName(const TCLAP::ValueArg<std::string>& option, FileName& file) {
        return getOptionFileName(option, file);
    }

    // The options, in construction and registration order.
    SwitchArg exit;
    NumberArg<int> filmWidth;
    NumberArg<int> filmHeight;
    TextArg outputPng;
    TextArg outputPng16;
    TextArg outputExr;
    TextArg outputExrTm;
    TextArg outputExr16;    // built, never registered
    TextArg outputExr16Tm;  // built, never registered
    NumberArg<int> samples;
    NumberListArg<int> gpu;
    SwitchArg quiet;
    SwitchArg noGui;
    SwitchArg stopAfterScript;
    NumberArg<float> camPosX, camPosY, camPosZ;
    NumberArg<float> camTargetX, camTargetY, camTargetZ;
    NumberArg<float> camUpX, camUpY, camUpZ;
    NumberArg<float> camMotionPosX, camMotionPosY, camMotionPosZ;
    NumberArg<float> camMotionTargetX, camMotionTargetY, camMotionTargetZ;
    NumberArg<float> camMotionUpX, camMotionUpY, camMotionUpZ;
    NumberArg<float> camFov;
    NumberArg<float> camScale;
    NumberArg<float> camFocalDepth;
    NumberArg<float> camAperture;
    NumberArg<float> camLensShiftUp;
    NumberArg<float> camLensShiftRight;
    NumberArg<float> daylightSunDirX, daylightSunDirY, daylightSunDirZ;
    NumberArg<float> imagerExposure;
    TextArg newProject;
    TextArg linkMeshNode;
    TextArg relinkMeshNode;
    TextListArg relink;
    TextArg meshNode;
    TextArg targetNode;
    NumberArg<int> renderMatdexMaterial;  // accepted, left out of the usage
    SwitchArg noWer;
    NumberArg<unsigned int> dpi;
    PositionalFileArg project;
    SwitchArg benchmark;
    TextArg script;
    TextListArg scriptArg;
    SwitchArg netTest;
    SwitchArg verbose;
    SwitchArg noModules;
    TextArg modulesDirectory;

    CommandLineOutput output;
    // Set when the parse ended with the help or version text.
    bool usageRequested = false;

private:
    // Every registered option, in registration order.
    std::vector<TCLAP::Arg*> registeredOptions();
};

}  // namespace Veltra
