// Reading script files and their header comments.
#include "lua/host/LuaScriptFiles.h"

#include <fstream>
#include <sstream>

#include "ApiHandles.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "veltra/ApiItem.h"

namespace Veltra {

namespace {

// Reads script files whole and picks "-- @key value" lines out of their first non-blank lines to
// fill a ScriptEntry. readScriptFile names the entry after the file, loads the text and passes it
// to parseScriptHeader, which also works on source already in memory. The header helpers use views
// into the caller's text and copy only the values they keep. The user's script folder comes from
// the local preferences.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

bool isWhiteSpace(char c) { return kWhiteSpace.find(c) != std::string_view::npos; }

// The result points into text, so it is valid only as long as the caller's buffer. Text of nothing
// but white space gives an empty view.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// One header line, already trimmed: "--", white space, "@", the key, white space, the value.
void readHeaderLine(std::string_view line, ScriptEntry& entry) {
    // In "-- @version 1.2" the "@" is at 3, the key runs from 4 to 10 and the value starts at 12.
    // A line that breaks off early, or has a space right after the "@", changes nothing.
    if (line.substr(0, 2) != "--") return;
    size_t at = 2;
    while (at < line.size() && isWhiteSpace(line[at])) ++at;
    if (at >= line.size() || line[at] != '@') return;
    const size_t keyStart = ++at;
    while (at < line.size() && !isWhiteSpace(line[at])) ++at;
    const std::string_view key = line.substr(keyStart, at - keyStart);
    if (key.empty()) return;
    while (at < line.size() && isWhiteSpace(line[at])) ++at;
    if (at >= line.size()) return;
    const std::string value(line.substr(at));
    if (key == "author")
        entry.author = value;
    else if (key == "description")
        entry.description = value;
    else if (key == "version")
        entry.version = value;
    else if (key == "script-id")
        entry.scriptId = value;
    else if (key == "shortcut")
        entry.setShortcutFromHeader(value);
}

}  // namespace

// An empty FileName means that no folder is set; callers test it with isAbsolute before using it.
FileName userScriptDirectory() {
    Node* preferences = AppServices::localPreferences();
    if (preferences == nullptr || !apiHandle(preferences)->hasAttr(A_SCRIPT_DIRECTORY)) return FileName();
    const char* folder = preferences->attributes().attribute(A_SCRIPT_DIRECTORY).getString();
    return FileName(std::string(folder != nullptr ? folder : ""));
}

// Only the shortcut is reset. Other fields keep what the caller put there unless the header names
// them, and a key given twice takes its last value.
void parseScriptHeader(std::string_view source, ScriptEntry& entry) {
    entry.shortcut = ShortcutKeyPress();
    int counted = 0;
    size_t position = 0;
    while (position < source.size()) {
        size_t end = source.find_first_of("\r\n", position);
        if (end == std::string_view::npos) end = source.size();
        const std::string_view line = trimmed(source.substr(position, end - position));
        position = end;
        if (position < source.size()) {
            // A line feed, a carriage return, or a carriage return and a line feed end a line.
            const bool carriageReturn = source[position] == '\r';
            ++position;
            if (carriageReturn && position < source.size() && source[position] == '\n') ++position;
        }
        if (line.empty()) continue;
        // Blank lines are skipped before this count, but code and plain comments use up the limit
        // like header lines.
        if (++counted > kScriptHeaderLineLimit) return;
        readHeaderLine(line, entry);
    }
}

// text is assigned only after a complete read, so a failure leaves the caller's string as it was.
bool readWholeFile(const FileName& file, std::string& text) {
    std::ifstream stream(file.getFullString(), std::ios::binary);
    if (!stream) return false;
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    // An empty file makes the insertion above set failbit on buffer, not badbit on stream, so it
    // still counts as read, with empty text.
    if (stream.bad()) return false;
    text = buffer.str();
    return true;
}

void readScriptFile(const FileName& file, ScriptEntry& entry) {
    const std::string fileName = file.tokens().empty() ? std::string() : file.tokens().back();
    const size_t dot = fileName.rfind('.');
    // "turn.v2.lua" becomes "turn.v2", while ".lua" keeps its full name because its only dot is at
    // 0. Name and file are set even if the file can't be read.
    entry.name = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
    entry.file = file;
    std::string text;
    if (readWholeFile(file, text)) parseScriptHeader(text, entry);
}

}  // namespace Veltra
