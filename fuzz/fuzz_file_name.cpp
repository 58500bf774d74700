// Fuzz target: file name parsing: plain and packaged names, their parts, escaping and relative names, and the
// conversions to the toolkit's files (which refuse text that is not UTF-8).
#include <cstddef>
#include <cstdint>
#include <string>

#include <juce_core/juce_core.h>

#include "foundation/FileName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const FileName name(text);
    (void)name.getFullString();
    (void)name.getParentString();
    (void)name.getFileString();
    (void)name.getSuffix(true);
    FileName relative = name;
    relative.makeRelativeTo(FileName("/base/folder/"));
    (void)FileName(FileName("/base"), name).getFullString();
    (void)unescapeFileNameChars(escapeFileNameChars(text));
    (void)makeValidFileName(text);
    (void)PackagedFileName::fromString(text);
    (void)isFileNameText(text);
    (void)escapedFileNameText(text);
    const FileName absolute(FileName("/"), name);
    (void)absolute.toJuceFile().getFileName();
    (void)absolute.exists();
    (void)FileName(FileName("/base"), FileName(makeValidFileName(name.getFileString()))).toJuceFile();
    return 0;
}
