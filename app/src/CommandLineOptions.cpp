// The options of the command line, their parse and their accessors.
#include "app/CommandLineOptions.h"

#include <filesystem>
#include <system_error>

#include <tclap/CmdLine.h>

namespace Veltra {

namespace {

// Turns the argument vector into values that the rest of the program reads from the option members
// of CommandLineOptions. Control runs through parse: it builds a parser that lives for one call,
// lends it pointers to the member options and ends with true, or with false and a message to show.
// The query methods read those same members, so before parse they see the defaults given in the
// constructor. File names taken from options here go through fileNameFromArgument, which ties them
// to the working directory at the moment of the call, not at start-up.
const char* const kParserMessage = "VeltraRender";
const char* const kParserVersion = "3.04";
// With a space as delimiter TCLAP takes the value from the next argument, as in "--samples 100".
const char kDelimiter = ' ';
// macOS can add an argument with this prefix when it launches an application from the desktop;
// parse drops it.
const char* const kProcessSerialNumberPrefix = "-psn_";

const char* const kFileLabel = "filename";
// The leading space is needed: outputDescription("PNG") joins the parts to "Output PNG image file
// when maxsamples is reached".
const char* const kOutputDescription = " image file when maxsamples is reached";

std::string outputDescription(const char* kind) { return std::string("Output ") + kind + kOutputDescription; }

// Uses the error_code overload so that a deleted or unreadable working directory yields an empty
// FileName instead of an exception.
FileName currentWorkingDirectory() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? FileName() : FileName(folder.string());
}

}  // namespace

// The empty check comes first because joining the folder with an empty name would no longer give
// the caller an empty FileName to test for.
FileName fileNameFromArgument(const std::string& text) {
    if (text.empty()) return FileName();
    return FileName(currentWorkingDirectory(), FileName(text));
}

// Returns true only with a non-empty text in value. When the option is unset or empty, value is
// left as it was, so callers must look at the result before using it.
bool getOptionValue(const TCLAP::ValueArg<std::string>& option, std::string& value) {
    if (!option.isSet()) return false;
    const std::string& given = option.getValue();
    if (given.empty()) return false;
    // One enclosing pair of quotes is removed: the five characters "a b" with their quotes become
    // substr(1, 3), which is a b. The size test keeps a lone quote from being taken for both ends
    // of a pair.
    if (given.size() >= 2 && given.front() == '"' && given.back() == '"')
        value = given.substr(1, given.size() - 2);
    else
        value = given;
    // A value of just two quotes passes the earlier empty check and becomes empty here, so it
    // counts as not given.
    return !value.empty();
}

bool getOptionFileName(const TCLAP::ValueArg<std::string>& option, FileName& file) {
    std::string text;
    if (!getOptionValue(option, text)) {
        // Clears the result on failure, so a file name left from an earlier call can't be mistaken
        // for this option's.
        file = FileName();
        return false;
    }
    file = fileNameFromArgument(text);
    return true;
}

// The value options pass false for "required", so a command line may leave them out. Flags and
// long names must be unique within the parser, where case counts: r is relink-meshnode and R is
// relink. A default reads just like a given value; code that must know whether the user typed it
// has to ask isSet. Members are initialised in the order of their declaration in the class,
// whatever the order here.
CommandLineOptions::CommandLineOptions()
    : exit("e", "exit", "Close the application when rendering is done", false),
      filmWidth("", "film-width", "Film width", false, 0, "int"),
      filmHeight("", "film-height", "Film height", false, 0, "int"),
      outputPng("o", "output-png", outputDescription("PNG"), false, "", kFileLabel),
      outputPng16("", "output-png16", outputDescription("16-bit PNG"), false, "", kFileLabel),
      outputExr("", "output-exr", outputDescription("EXR"), false, "", kFileLabel),
      outputExrTm("", "output-exr-tm", outputDescription("tonemapped EXR"), false, "", kFileLabel),
      outputExr16("", "output-exr16", outputDescription("16-bit EXR"), false, "", kFileLabel),
      outputExr16Tm("", "output-exr16-tm", outputDescription("16-bit EXR"), false, "", kFileLabel),
      samples("s", "samples", "Maximum number of samples per pixel (maxsamples)", false, 0, "int"),
      gpu("g", "gpu", "add GPU device to use for rendering (0 = first)", false, "int"),
      quiet("q", "quiet", "Start Application without splash and minimized window", false),
      noGui("", "no-gui", "Disables the creation of a user interface if a script file is specified", false),
      stopAfterScript("", "stop-after-script",
                      "Stops Veltra after the specified script has finished - this is implicitely enabled, if "
                      "--no-gui is set",
                      false),
      camPosX("", "cam-pos-x", "Camera Position X Component", false, 0.0f, "float"),
      camPosY("", "cam-pos-y", "Camera Position Y Component", false, 0.0f, "float"),
      camPosZ("", "cam-pos-z", "Camera Position Z Component", false, 1.0f, "float"),
      camTargetX("", "cam-target-x", "Camera Target Position X Component", false, 0.0f, "float"),
      camTargetY("", "cam-target-y", "Camera Target Position Y Component", false, 0.0f, "float"),
      camTargetZ("", "cam-target-z", "Camera Target Position Z Component", false, 0.0f, "float"),
      camUpX("", "cam-up-x", "Camera Up Vector X Component", false, 0.0f, "float"),
      camUpY("", "cam-up-y", "Camera Up Vector Y Component", false, 1.0f, "float"),
      camUpZ("", "cam-up-z", "Camera Up Vector Z Component", false, 0.0f, "float"),
      camMotionPosX("", "cam-motion-pos-x", "Camera Motion 2nd Position X Component", false, 0.0f, "float"),
      camMotionPosY("", "cam-motion-pos-y", "Camera Motion 2nd Position Y Component", false, 0.0f, "float"),
      camMotionPosZ("", "cam-motion-pos-z", "Camera Motion 2nd Position Z Component", false, 10.0f, "float"),
      camMotionTargetX("", "cam-motion-target-x", "Camera Target Motion 2nd Position X Component", false, 0.0f,
                       "float"),
      camMotionTargetY("", "cam-motion-target-y", "Camera Target Motion 2nd Position Y Component", false, 0.0f,
                       "float"),
      camMotionTargetZ("", "cam-motion-target-z", "Camera Target Motion 2nd Position Z Component", false, 0.0f,
                       "float"),
      camMotionUpX("", "cam-motion-up-x", "Camera Up Motion 2nd Vector X Component", false, 0.0f, "float"),
      camMotionUpY("", "cam-motion-up-y", "Camera Up Motion 2nd Vector Y Component", false, 1.0f, "float"),
      camMotionUpZ("", "cam-motion-up-z", "Camera Up Motion 2nd Vector Z Component", false, 0.0f, "float"),
      camFov("", "cam-fov", "Camera Horizontal FOV (degrees)", false, 45.0f, "float"),
      camScale("", "cam-scale", "Orthographic Camera Horizontal Scale", false, 0.0f, "float"),
      camFocalDepth("", "cam-focaldepth", "Camera Focal Depth", false, 1.0f, "float"),
      camAperture("", "cam-aperture", "Camera Aperture Radius", false, 0.0f, "float"),
      camLensShiftUp("", "cam-lensshift-up", "Lens Shift Up", false, 0.0f, "float"),
      camLensShiftRight("", "cam-lensshift-right", "Lens Shift Right", false, 0.0f, "float"),
      daylightSunDirX("", "daylight-sundir-x", "Daylight Sun Direction Vector X Component", false, 0.0f, "float"),
      daylightSunDirY("", "daylight-sundir-y", "Daylight Sun Direction Vector Y Component", false, 1.0f, "float"),
      daylightSunDirZ("", "daylight-sundir-z", "Daylight Sun Direction Vector Z Component", false, 1.0f, "float"),
      imagerExposure("", "imager-exposure", "Imager Exposure Amount", false, 1.0f, "float"),
      newProject("n", "new", "Create a new VLS project file from given command line arguments", false, "", kFileLabel),
      linkMeshNode("l", "link-meshnode", "Create a new mesh node from the given OBJ mesh file", false, "", kFileLabel),
      relinkMeshNode("r", "relink-meshnode", "Load the given OBJ mesh file into the mesh node given with --mesh-node.",
                     false, "", kFileLabel),
      relink("R", "relink",
             "Override the file name attribute in the node with the given node name (can occurr multiple times)",
             false, "node name=filename"),
      meshNode("m", "mesh-node", "Name of the mesh node to render.", false, "", "string"),
      targetNode("t", "target-node", "Name of the render target node to render", false, "", "node name"),
      renderMatdexMaterial("", "render-matdex-material", "ID of the Matdex material to render", false, 0, "int"),
      noWer("", "no-wer", "Switch off Windows error reporting", false),
      dpi("", "dpi", "Override the desktop dpi setting", false, 0u, "dpi"),
      project("project", ".VLS Project scene file", kFileLabel),
      benchmark("", "benchmark", "Run the benchmark suite.", false),
      script("", "script", "Filename of the script to execute.", false, "", "string"),
      scriptArg("a", "script-arg",
                "argument passed to the script. Every instance of this argument will be one element in the arg "
                "table",
                false, "string"),
      netTest("", "net-test", "Test the local network and closes Veltra afterwards", false),
      verbose("v", "verbose", "Print all logging information on the standard error stream", false),
      noModules("", "no-modules", "Skip loading of 3d-party modules.", false),
      modulesDirectory("", "modules-directory", "Modules directory path for current session", false, "",
                       "directory") {}

// The parser knows the options in this list, besides the help and version switches it adds itself.
// The pointers go to members, so they are valid as long as this object lives. TCLAP puts each
// labelled option at the front of its own list, so the usage text shows them in reverse of this
// order.
std::vector<TCLAP::Arg*> CommandLineOptions::registeredOptions() {
    return {&exit,           &filmWidth,       &filmHeight,      &outputPng,        &outputPng16,
            &outputExr,      &outputExrTm,     &samples,         &gpu,              &quiet,
            &noGui,          &stopAfterScript, &camPosX,         &camPosY,          &camPosZ,
            &camTargetX,     &camTargetY,      &camTargetZ,      &camUpX,           &camUpY,
            &camUpZ,         &camMotionPosX,   &camMotionPosY,   &camMotionPosZ,    &camMotionTargetX,
            &camMotionTargetY, &camMotionTargetZ, &camMotionUpX, &camMotionUpY,     &camMotionUpZ,
            &camFov,         &camScale,        &camFocalDepth,   &camAperture,      &camLensShiftUp,
            &camLensShiftRight, &daylightSunDirX, &daylightSunDirY, &daylightSunDirZ, &imagerExposure,
            &newProject,     &linkMeshNode,    &relinkMeshNode,  &relink,           &meshNode,
            &targetNode,     &renderMatdexMaterial, &noWer,      &dpi,              &project,
            &benchmark,      &script,          &scriptArg,       &netTest,          &verbose,
            &noModules,      &modulesDirectory};
}

// The vector must start with the program's name and is changed by the call. On false, message
// holds the text to show; usageRequested tells a request for help or version from an error.
bool CommandLineOptions::parse(std::vector<std::string>& arguments, std::string& message) {
    // The final true adds the help and version switches, which print through the output object and
    // then throw ExitException.
    TCLAP::CmdLine parser(kParserMessage, kDelimiter, kParserVersion, true);
    // The parser borrows this member and does not delete it, so its text is still there after the
    // parser is gone.
    parser.setOutput(&output);
    // With its own handling on, TCLAP would report the error and end the process; off, the
    // exceptions reach the handlers below.
    parser.setExceptionHandling(false);

    // This must precede the parse, which would otherwise try to match the argument to an option or
    // take it as the project.
    std::erase_if(arguments, [](const std::string& argument) { return argument.starts_with(kProcessSerialNumberPrefix); });
    // Arguments become file names, node names and texts of the scene, all UTF-8; other bytes would reach the
    // toolkit's path functions, which misread them. The first is the program's own name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (isFileNameText(argument)) continue;
        // The argument is quoted in escaped form, since its raw bytes can't be shown as UTF-8
        // text.
        message = "There was an error parsing the command-line arguments:\n\nThe argument \"" +
                  escapedFileNameText(argument) + "\" is not valid UTF-8.\n";
        return false;
    }

    try {
        for (TCLAP::Arg* option : registeredOptions()) {
            // Options outlive the parser and remember that they were set. Without the reset, a
            // second parse would reject an option as given twice or keep its old value.
            option->reset();
            parser.add(option);
        }
        // TCLAP takes the first element as the program's name and removes it from the vector.
        parser.parse(arguments);
        return true;
    } catch (const TCLAP::ArgException& error) {
        // Fills the output with the usage text, which is then appended after the error and the
        // name of the argument at fault.
        output.usage(parser);
        message = "There was an error parsing the command-line arguments:\n\n" + error.error() + " " + error.argId() +
                  "\n" + output.text();
        return false;
    } catch (const TCLAP::ExitException&) {
        // The help or version switch has written its text to the output before throwing, so it
        // only needs to be picked up here.
        message = output.text();
        usageRequested = true;
        return false;
    }
}

bool CommandLineOptions::hasImageOutput() const {
    return outputPng.isSet() || outputPng16.isSet() || outputExr.isSet() || outputExrTm.isSet();
}

// One motion option is enough, even when it repeats its default: "--cam-motion-pos-z 10" equals
// the preset 10.0 and still returns true, because isSet is tested and not the value.
bool CommandLineOptions::hasCameraMotion() const {
    for (const TCLAP::Arg* option : {&camMotionPosX, &camMotionPosY, &camMotionPosZ, &camMotionTargetX, &camMotionTargetY,
                                     &camMotionTargetZ, &camMotionUpX, &camMotionUpY, &camMotionUpZ})
        if (option->isSet()) return true;
    return false;
}

// The components not given keep their defaults: with only "--daylight-sundir-x 1" the three
// options read 1, 1, 1.
bool CommandLineOptions::hasSunDirection() const {
    return daylightSunDirX.isSet() || daylightSunDirY.isSet() || daylightSunDirZ.isSet();
}

// Tells only that the option was present; for an empty script name this is true while scriptFile
// returns false.
bool CommandLineOptions::hasScript() const { return script.isSet(); }
bool CommandLineOptions::hasScriptArguments() const { return scriptArg.isSet(); }
bool CommandLineOptions::hasNetTest() const { return netTest.isSet(); }
bool CommandLineOptions::hasNoModules() const { return noModules.isSet(); }

bool CommandLineOptions::scriptFile(std::string& file) const { return getOptionValue(script, file); }

// Keeps the order of the command line and leaves quotes in place, unlike scriptFile; the result is
// empty when no argument was given.
std::vector<std::string> CommandLineOptions::scriptArguments() const { return scriptArg.getValue(); }

// Builds a new map on each call. A value without an equals sign throws, and as this runs outside
// parse the caller has to catch it.
RelinkMap CommandLineOptions::relinkMap() const {
    RelinkMap map;
    for (const std::string& value : relink.getValue()) {
        // The first equals sign splits the value, so a file name may contain one but a node name
        // may not: "Mesh=a=b.obj" gives node "Mesh" and file "a=b.obj".
        const size_t equals = value.find('=');
        if (equals == std::string::npos)
            throw TCLAP::ArgParseException("relink: please specify node and file name as \"node=file name\"",
                                           "undefined");
        // A node named twice keeps its last file, and "Mesh=" maps the node to an empty FileName.
        map[value.substr(0, equals)] = fileNameFromArgument(value.substr(equals + 1));
    }
    return map;
}

}  // namespace Veltra
