// Usage, version and parse-error texts of the command line.
#include "app/CommandLineOutput.h"

#include <algorithm>
#include <iostream>
#include <list>
#include <sstream>
#include <vector>

#include <tclap/Arg.h>
#include <tclap/ArgException.h>
#include <tclap/CmdLineInterface.h>
#include <tclap/XorHandler.h>

namespace Veltra {

namespace {

// Formats what the parser has to say into text_, so that the caller can show it in its own way.
// TCLAP calls usage and version for the matching switches, and parse calls usage itself after an
// error. Each of them replaces the earlier text. Both usage forms break their lines with
// spacePrint, which adds the indents given here.
constexpr int kIndent = 3;
constexpr int kDescriptionIndent = 5;
constexpr int kOrIndent = 9;
// Caps the hanging indent at half the line, so a long program path still leaves room for the
// options beside it.
constexpr int kMaxSecondLineOffset = CommandLineOutput::kLineWidth / 2;

// Long names without dashes; these options are parsed as usual but left out of both usage forms.
const char* const kHiddenOptions[] = {"render-matdex-material"};

bool isBreak(char c) { return c == ' ' || c == ',' || c == '|'; }

// Members of an exclusive group are printed with their group, so they are skipped here to avoid a
// second entry. The cast is needed because TCLAP's contains is not const.
bool listed(const TCLAP::XorHandler& groups, TCLAP::Arg* arg) {
    return !const_cast<TCLAP::XorHandler&>(groups).contains(arg) && !CommandLineOutput::isHidden(arg->getName());
}

}  // namespace

bool CommandLineOutput::isHidden(const std::string& name) {
    return std::find(std::begin(kHiddenOptions), std::end(kHiddenOptions), name) != std::end(kHiddenOptions);
}

void CommandLineOutput::usage(TCLAP::CmdLineInterface& parser) {
    std::ostringstream stream;
    stream << "\n" << "USAGE: " << "\n\n";
    shortUsage(parser, stream);
    stream << "\n\n" << "Where: " << "\n\n";
    longUsage(parser, stream);
    stream << "\n";
    text_ = stream.str();
}

void CommandLineOutput::version(TCLAP::CmdLineInterface& parser) {
    text_ = "\n\n  version: " + parser.getVersion() + "\n\n";
}

void CommandLineOutput::failure(TCLAP::CmdLineInterface& parser, TCLAP::ArgException& exception) {
    // The 13 spaces match the length of "PARSE ERROR: ", which puts the message right below the
    // argument's name.
    text_ = "PARSE ERROR: " + exception.argId() + "\n" + std::string(13, ' ') + exception.error() + "\n\n";
    if (parser.hasHelpAndVersion()) {
        std::cerr << "Brief USAGE: " << "\n";
        shortUsage(parser, std::cerr);
        std::cerr << "\n" << "For complete USAGE and HELP type: " << "\n"
                  << "   " << parser.getProgramName() << " --help" << "\n\n";
    }
    // TCLAP expects this method not to return, so it ends by throwing.
    throw TCLAP::ExitException(1);
}

void CommandLineOutput::shortUsage(TCLAP::CmdLineInterface& parser, std::ostream& stream) const {
    const std::list<TCLAP::Arg*>& args = parser.getArgList();
    const std::string& programName = parser.getProgramName();
    TCLAP::XorHandler& groups = parser.getXorHandler();
    std::string line = programName + " ";
    for (const std::vector<TCLAP::Arg*>& group : groups.getXorList()) {
        // Without this check the closing brace would overwrite the opening one.
        if (group.empty()) continue;
        line += " {";
        for (TCLAP::Arg* member : group) line += member->shortID() + "|";
        // Replaces the bar after the last member, so two members give "{-a|-b}".
        line.back() = '}';
    }
    for (TCLAP::Arg* arg : args)
        if (listed(groups, arg)) {
            line += ' ';
            line += arg->shortID();
        }
    // The 2 stands for the two spaces between the name and the first option: a name of 6
    // characters gives 8, and later lines start below that option.
    const int offset = std::min(static_cast<int>(programName.size()) + 2, kMaxSecondLineOffset);
    spacePrint(stream, line, kLineWidth, kIndent, offset);
}

void CommandLineOutput::longUsage(TCLAP::CmdLineInterface& parser, std::ostream& stream) const {
    const std::list<TCLAP::Arg*>& args = parser.getArgList();
    TCLAP::XorHandler& groups = parser.getXorHandler();
    for (const std::vector<TCLAP::Arg*>& group : groups.getXorList()) {
        for (size_t i = 0; i < group.size(); ++i) {
            spacePrint(stream, group[i]->longID(), kLineWidth, kIndent, kIndent);
            spacePrint(stream, group[i]->getDescription(), kLineWidth, kDescriptionIndent, 0);
            if (i + 1 != group.size()) spacePrint(stream, "-- OR --", kLineWidth, kOrIndent, 0);
        }
        stream << "\n\n";
    }
    for (TCLAP::Arg* arg : args) {
        if (!listed(groups, arg)) continue;
        spacePrint(stream, arg->longID(), kLineWidth, kIndent, kIndent);
        spacePrint(stream, arg->getDescription(), kLineWidth, kDescriptionIndent, 0);
        stream << "\n";
    }
    stream << "\n";
    spacePrint(stream, parser.getMessage(), kLineWidth, kIndent, 0);
}

// Wraps at spaces, commas and bars. With width 12, indent 3 and no offset, "alpha beta gamma" has
// 9 characters per line: the first try at 9 falls inside "beta", backs up to 5 and prints "alpha";
// then come "beta" and "gamma".
void CommandLineOutput::spacePrint(std::ostream& stream, const std::string& text, int width, int indent,
                                   int secondLineOffset) {
    const int length = static_cast<int>(text.size());
    if (length + indent <= width || width < 1) {
        stream << std::string(static_cast<size_t>(std::max(indent, 0)), ' ') << text << "\n";
        return;
    }
    // A line never gets less than one character, so degenerate widths still make progress.
    int allowed = std::max(width - indent, 1);
    int start = 0;
    while (start < length) {
        int n = std::min(length - start, allowed);
        if (n == allowed)
            while (n >= 0 && !isBreak(start + n < length ? text[static_cast<size_t>(start + n)] : '\0')) --n;
        // No usable break was found, so the word is cut at the full width.
        if (n <= 0) n = allowed;
        for (int i = 0; i < n; ++i)
            if (text[static_cast<size_t>(start + i)] == '\n') {
                n = i + 1;
                break;
            }
        stream << std::string(static_cast<size_t>(std::max(indent, 0)), ' ');
        if (start == 0) {
            // Runs for the first line alone; the room shrinks by what the indent grows, so the
            // right edge stays put.
            indent += secondLineOffset;
            allowed = std::max(allowed - secondLineOffset, 1);
        }
        stream << text.substr(static_cast<size_t>(start), static_cast<size_t>(n)) << "\n";
        while (start + n < length && text[static_cast<size_t>(start + n)] == ' ') ++start;
        start += n;
    }
}

}  // namespace Veltra
