// The output object of the command-line parser: the usage, version and parse-error texts are kept in a
// held text instead of being printed, for the start-up to show. The usage has the parser's usual layout,
// except that the options of the hidden set are left out.
#pragma once

#include <iosfwd>
#include <string>

#include <tclap/CmdLineOutput.h>

namespace TCLAP {
class ArgException;
class CmdLineInterface;
}  // namespace TCLAP

namespace Veltra {

class CommandLineOutput : public TCLAP::CmdLineOutput {
public:
    // The width of every usage line.
    static constexpr int kLineWidth = 75;

    ~CommandLineOutput() override = default;

    void usage(TCLAP::CmdLineInterface& parser) override;
    void version(TCLAP::CmdLineInterface& parser) override;
    // Holds a parse-error text, prints the brief usage to standard error and ends with TCLAP::ExitException
    // of status 1. Unused while the parser's own exception handling is off.
    void failure(TCLAP::CmdLineInterface& parser, TCLAP::ArgException& exception) override;

    const std::string& text() const { return text_; }

    // Whether an option of this long name is left out of the usage.
    static bool isHidden(const std::string& name);

protected:
    void shortUsage(TCLAP::CmdLineInterface& parser, std::ostream& stream) const;
    void longUsage(TCLAP::CmdLineInterface& parser, std::ostream& stream) const;
    // Writes text wrapped to width: every line starts with indent blanks, lines after the first with
    // secondLineOffset more; lines break after the last blank, ',' or '|' that fits, and at newlines.
    static void spacePrint(std::ostream& stream, const std::string& text, int width, int indent, int secondLineOffset);

private:
    std::string text_;
};

}  // namespace Veltra
