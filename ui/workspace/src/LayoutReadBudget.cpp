// The bounds of a layout file: the element nesting scan ahead of the parser and the counts kept while reading.
#include "workspace/LayoutReadBudget.h"

#include <cstring>

#include "app/ModuleRegistry.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

void logDepthLimit() { logErrorFmt("layout file nests grids deeper than %d levels", LayoutReadBudget::kMaxGridDepth); }

// The position after the first occurrence of the terminator at or after i, or the end of the text.
size_t skipPast(const std::string& text, size_t i, const char* terminator) {
    const size_t found = text.find(terminator, i);
    return found == std::string::npos ? text.size() : found + std::strlen(terminator);
}

}  // namespace

// A conservative walk over the markup: comments, CDATA sections, processing instructions and declarations are
// skipped, quoted attribute values may hold '>', and an element closed by "/>" opens no level.
bool LayoutReadBudget::admitText(const std::string& text) {
    int depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i = skipPast(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = skipPast(text, i + 9, "]]>");
        } else if (text.compare(i, 2, "<?") == 0) {
            i = skipPast(text, i + 2, "?>");
        } else if (text.compare(i, 2, "<!") == 0) {
            int brackets = 0;
            for (i += 2; i < text.size(); ++i) {
                if (text[i] == '[') ++brackets;
                if (text[i] == ']') --brackets;
                if (text[i] == '>' && brackets <= 0) break;
            }
            ++i;
        } else if (text.compare(i, 2, "</") == 0) {
            --depth;
            i = skipPast(text, i + 2, ">");
        } else {
            char quote = 0;
            size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool selfClosing = j < text.size() && text[j - 1] == '/';
            if (!selfClosing && ++depth > kMaxElementDepth) {
                logDepthLimit();
                return false;
            }
            i = j + 1;
        }
    }
    return true;
}

bool LayoutReadBudget::admitGrid(int depth) {
    if (depth <= kMaxGridDepth) return true;
    logDepthLimit();
    return false;
}

bool LayoutReadBudget::admitWindows(size_t count) {
    if (count <= static_cast<size_t>(kMaxWindows)) return true;
    logErrorFmt("layout file holds more than %d undocked windows", kMaxWindows);
    return false;
}

bool LayoutReadBudget::admitPane(int32_t moduleId) {
    if (++panes_ > kMaxPanes) {
        logErrorFmt("layout file holds more than %d panes", kMaxPanes);
        return false;
    }
    const int count = ++perModule_[moduleId];
    const VeltraModuleInfo* info = ModuleRegistry::instance().findModuleInfo(moduleId);
    if (info != nullptr && info->instanceLimit >= 0 && count > info->instanceLimit) {
        logErrorFmt("layout file holds more panes of module %d than its instance limit of %d", moduleId,
                    info->instanceLimit);
        return false;
    }
    return true;
}

}  // namespace Veltra
