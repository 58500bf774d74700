// The bytes of a FreeImage image encoded into memory, for the image codec tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <FreeImagePlus.h>

namespace imagingtest {

inline std::string encode(fipImage& image, FREE_IMAGE_FORMAT format) {
    fipMemoryIO memory;
    EXPECT_TRUE(image.saveToMemory(format, memory, 0));
    BYTE* data = nullptr;
    DWORD size = 0;
    memory.acquire(&data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace imagingtest
