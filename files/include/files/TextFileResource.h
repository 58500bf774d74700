// The text file resource (the source of a script graph, for instance): the file's bytes in its A_TEXT
// attribute, read from a plain file or a packaged entry and written back unchanged.
#pragma once

#include <iosfwd>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"

class TextFileResource : public TextFile {
public:
    explicit TextFileResource(const PackagedFileName& name);

    void load(FileDataProgressCallback callback, void* context) override;
    bool save(std::ostream& stream, FileDataProgressCallback callback, void* context) override;
};
