// Loading and saving of text file resources, and their loader in the file loader hooks.
#include "files/TextFileResource.h"

#include <ostream>
#include <string>

#include "ResourceFileBytes.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/services/FileLoaders.h"

using namespace Veltra;

namespace {

// Loads a text file into one string attribute, writes that string back on save, and registers the
// loader in the shared hooks during static initialization. A request reuses text file data already
// present unless a reload is wanted. The resource is marked as loaded only after its text has been
// read and stored.
const AttributeInfoTable& textFileTable() {
    static const AttributeInfo infos[] = {
        AttributeInfo(A_TEXT, "Text loaded from the file", "", 0, kEndVersionNever),
    };
    static const AttributeInfoTable table(infos, 1);
    return table;
}

FileDataRef<TextFile> loadText(const PackagedFileName& name, bool reload) {
    if (!reload) {
        const FileDataRef<> found = FileData::find(name, std::string());
        // File data of another type under the same name fails the cast and leads to a fresh load.
        if (auto* text = dynamic_cast<TextFile*>(found.get())) return FileDataRef<TextFile>(text);
    }
    FileDataRef<TextFile> text(new TextFileResource(name));
    if (!FileData::loadWithProgress(text.get())) return nullptr;
    return text;
}

bool installTextHooks() {
    // The current hooks are copied first so that the other loaders in them survive.
    FileLoaderHooks hooks = fileLoaderHooks();
    hooks.loadTextFile = &loadText;
    setFileLoaderHooks(hooks);
    return true;
}

const bool textHooksInstalled = installTextHooks();

}  // namespace

TextFileResource::TextFileResource(const PackagedFileName& name) : TextFile(&textFileTable(), name) {}

void TextFileResource::load(FileDataProgressCallback callback, void* context) {
    if (callback != nullptr) callback(context, -1);
    std::string text;
    if (settings() == nullptr || !readResourceFileText(name(), FileLimits::kText, text)) return;
    // The size includes the terminating null that data() guarantees: the text "ab" is passed as 3
    // bytes.
    settings()->attribute(A_TEXT).setString(text.data(), text.size() + 1);
    setLoaded(true);
}

bool TextFileResource::save(std::ostream& stream, FileDataProgressCallback, void*) {
    // Without settings or text nothing is written, and the result then depends on the state of the
    // stream alone.
    const char* text = settings() != nullptr ? settings()->attribute(A_TEXT).getString() : nullptr;
    if (text != nullptr) stream << text;
    if (!stream) {
        logError("failed to text image file \"%s\"", name().toString(false).c_str());
        return false;
    }
    return true;
}
