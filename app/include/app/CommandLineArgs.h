// The argument kinds of the command line, TCLAP's with two checks added where it reads a value:
// a number option refuses a text that is not a complete number of its type (TCLAP takes an empty text as
// "no change" and reads "-5" into an unsigned value), and the positional argument takes no text that
// starts with '-', so an option that is not known is reported as such instead of becoming the project.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include <tclap/ArgException.h>
#include <tclap/MultiArg.h>
#include <tclap/SwitchArg.h>
#include <tclap/UnlabeledValueArg.h>
#include <tclap/ValueArg.h>

namespace Veltra {

namespace CommandLineArgsDetail {

// Whether TCLAP's reading of the text can only give a value the text really holds; TCLAP itself reports
// every other malformed number.
template <typename T>
bool readsAsNumber(const std::string& text) {
    if (text.empty()) return false;
    if constexpr (std::is_unsigned_v<T>) {
        const size_t first = text.find_first_not_of(" \t\n\v\f\r");
        if (first != std::string::npos && text[first] == '-') return false;
    }
    return true;
}

std::string unreadableValueText(const std::string& text);

}  // namespace CommandLineArgsDetail

// ValueArg or MultiArg of a number type with the value check.
template <typename Base, typename T>
class CheckedNumberArg : public Base {
public:
    using Base::Base;

    bool processArg(int* i, std::vector<std::string>& args) override {
        if ((this->_ignoreable && TCLAP::Arg::ignoreRest()) || this->_hasBlanks(args[static_cast<size_t>(*i)]))
            return false;
        std::string flag = args[static_cast<size_t>(*i)];
        std::string value;
        this->trimFlag(flag, value);
        // A second value of a single-value option keeps TCLAP's "Argument already set!".
        const bool secondValue = !this->acceptsMultipleValues() && this->_alreadySet;
        if (this->argMatches(flag) && !secondValue) {
            const size_t next = static_cast<size_t>(*i) + 1;
            const std::string* text = !value.empty() ? &value : next < args.size() ? &args[next] : nullptr;
            if (text != nullptr && !CommandLineArgsDetail::readsAsNumber<T>(*text))
                throw TCLAP::ArgParseException(CommandLineArgsDetail::unreadableValueText(*text), this->toString());
        }
        return Base::processArg(i, args);
    }
};

template <typename T>
using NumberArg = CheckedNumberArg<TCLAP::ValueArg<T>, T>;

template <typename T>
using NumberListArg = CheckedNumberArg<TCLAP::MultiArg<T>, T>;

using TextArg = TCLAP::ValueArg<std::string>;
using TextListArg = TCLAP::MultiArg<std::string>;
using SwitchArg = TCLAP::SwitchArg;

// The positional file argument.
class PositionalFileArg : public TCLAP::UnlabeledValueArg<std::string> {
public:
    PositionalFileArg(const std::string& name, const std::string& description, const std::string& typeLabel);

    bool processArg(int* i, std::vector<std::string>& args) override;
};

}  // namespace Veltra
