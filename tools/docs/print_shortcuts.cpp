// Writes the shortcut reference from the command table: docs/shortcuts.md whole, and the table between the
// README's shortcut markers. Each file is replaced through a temporary file, so a failed run keeps the old one.
//     print_shortcuts <docs/shortcuts.md> <README.md>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "ShortcutReference.h"

namespace {

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool replaceFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "print_shortcuts: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    std::error_code failure;
    std::filesystem::rename(temporary, path, failure);
    if (failure) {
        std::fprintf(stderr, "print_shortcuts: cannot replace %s: %s\n", path.c_str(), failure.message().c_str());
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: print_shortcuts <docs/shortcuts.md> <README.md>\n");
        return 2;
    }
    std::string readme;
    if (!readFile(argv[2], readme)) {
        std::fprintf(stderr, "print_shortcuts: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string updated = Veltra::docs::replaceReadmeShortcutBlock(readme, Veltra::docs::readmeShortcutBlock());
    if (updated.empty()) {
        std::fprintf(stderr, "print_shortcuts: %s has no shortcut markers\n", argv[2]);
        return 1;
    }
    return replaceFile(argv[1], Veltra::docs::shortcutPage()) && replaceFile(argv[2], updated) ? 0 : 1;
}
