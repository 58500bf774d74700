// Fuzz target: restoring a film's saved state from a binary table file, into a configured 20 x 12 film.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/render/FilmTestFixture.h"
#include "binary/BinaryTableFile.h"
#include "foundation/WorkerThreadPool.h"
#include "render/film/RenderFilm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WorkerThreadPool pool(1);
    auto stream = std::make_shared<std::istringstream>(std::string(reinterpret_cast<const char*>(data), size));
    std::string magic;
    uint32_t version = 0;
    RefPtr<BinaryTable> table = readBinaryTableFile(stream, magic, version);
    if (!table) return 0;
    RenderFilm film("beauty", nullptr, &pool);
    filmtest::Configuration config;
    config.maxDepthSamples = data[0] & 7;  // some inputs carry deep data
    if (!filmtest::configureFilm(film, filmtest::filmSettings(20, 12), filmtest::passesOf({0}), config)) return 0;
    film.loadState(*table);
    return 0;
}
