// The image file resource: an image file decoded once per (file, colour or greyscale) into the image-data
// attributes that image texture nodes show, and encoded back (EXR for HDR pixels, PNG for LDR ones) when a
// scene saves it. Its loader also serves Veltra::setImageNodeFromMemory of the file loader hooks.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <juce_core/juce_core.h>

#include "foundation/FileData.h"
#include "foundation/FileDataKinds.h"

class ImageFileResource : public FileImage {
public:
    // kind: 0 and 2 decode in colour, 1 in greyscale.
    ImageFileResource(const PackagedFileName& name, int32_t kind);

    // "mono" for kind 1, "rgba" for any other kind.
    static std::string kindName(int32_t kind);

    void load(FileDataProgressCallback callback, void* context) override;
    bool save(std::ostream& stream, FileDataProgressCallback callback, void* context) override;
    // True when the pixel buffer holds a byte.
    bool isValid() const override;

    int32_t requestedKind() const { return mKind; }
    // The file as last read, or the encoding of the last save.
    const juce::MemoryBlock& fileBytes() const { return mFileBytes; }

private:
    int32_t mKind;
    juce::MemoryBlock mFileBytes;
};
