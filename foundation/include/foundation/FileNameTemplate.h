// Generated file names: a pattern whose "%<letter>" placeholders are replaced by texts.
#pragma once

#include <map>
#include <string>

// The local time as "%H_%M_%S".
std::string timeStampString();

class FileNameTemplate {
public:
    // '%' always stands for itself; 't' is the time stamp unless the map sets it.
    FileNameTemplate(std::string pattern, std::map<char, std::string> values);

    // The text of a letter, inserted empty when missing.
    std::string& value(char letter);
    std::string expand() const;

private:
    std::string pattern_;
    std::map<char, std::string> values_;
};
