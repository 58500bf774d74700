// Cutting a film region into tiles and numbering them in a square spiral from the centre.
#include <algorithm>

#include "render/film/FilmTile.h"

std::vector<uint32_t> spiralOrder(uint32_t cols, uint32_t rows) {
    const uint64_t cells = uint64_t(cols) * rows;
    std::vector<uint32_t> order(cells, 0);
    if (cells == 0) return order;
    int64_t x = (cols - 1) / 2, y = (rows - 1) / 2;
    static constexpr int kDx[4] = {1, 0, -1, 0};  // right, down, left, up (rows grow downward)
    static constexpr int kDy[4] = {0, 1, 0, -1};
    uint64_t assigned = 0;
    auto visit = [&] {
        if (x >= 0 && y >= 0 && x < cols && y < rows) order[uint64_t(y) * cols + uint64_t(x)] = uint32_t(assigned++);
    };
    visit();
    for (int64_t run = 1, dir = 0; assigned < cells; ++run) {
        for (int leg = 0; leg < 2 && assigned < cells; ++leg, dir = (dir + 1) % 4) {
            for (int64_t step = 0; step < run && assigned < cells; ++step) {
                x += kDx[dir];
                y += kDy[dir];
                visit();
            }
        }
    }
    return order;
}

void buildFilmTiles(const uint32_t regionSize[2], const uint32_t regionOffset[2], uint32_t channelCount, bool pmc,
                    uint64_t generation, std::vector<FilmTile>& tiles, uint32_t nominalSize[2]) {
    tiles.clear();
    const uint32_t width = regionSize[0], height = regionSize[1];
    auto makeTile = [&](uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
        FilmTile tile;
        tile.offset[0] = regionOffset[0] + x0;
        tile.offset[1] = regionOffset[1] + y0;
        tile.size[0] = w;
        tile.size[1] = h;
        tile.pitch = (w + 3) & ~3u;
        tile.pixelCount = tile.pitch * h;
        tile.byteSize = uint64_t(tile.pixelCount) * channelCount * 4;
        tile.generation = generation;
        tile.indices.reset(pmc);
        return tile;
    };
    if (pmc) {
        nominalSize[0] = width;
        nominalSize[1] = height;
        tiles.push_back(makeTile(0, 0, width, height));
        return;
    }
    const uint64_t colGroups = (uint64_t(width) + 3) / 4, rowGroups = (uint64_t(height) + 3) / 4;
    uint64_t cols = 1, rows = 1, tileW = 4 * colGroups, tileH = 4 * rowGroups;
    while (tileW * tileH > kMaxTilePixels) {
        if (tileW > tileH) {
            ++cols;
            tileW = 4 * ((colGroups + cols - 1) / cols);
        } else {
            ++rows;
            tileH = 4 * ((rowGroups + rows - 1) / rows);
        }
    }
    nominalSize[0] = uint32_t(tileW);
    nominalSize[1] = uint32_t(tileH);
    const std::vector<uint32_t> order = spiralOrder(uint32_t(cols), uint32_t(rows));
    tiles.resize(cols * rows);
    auto edge = [](uint64_t i, uint64_t groups, uint64_t count) { return uint32_t(4 * (i * groups / count)); };
    for (uint64_t r = 0; r < rows; ++r) {
        const uint32_t y0 = edge(r, rowGroups, rows);
        const uint32_t h = r + 1 == rows ? height - y0 : edge(r + 1, rowGroups, rows) - y0;
        for (uint64_t j = 0; j < cols; ++j) {
            const uint32_t x0 = edge(j, colGroups, cols);
            const uint32_t w = j + 1 == cols ? width - x0 : edge(j + 1, colGroups, cols) - x0;
            const uint32_t index = order[r * cols + j];
            FilmTile& tile = tiles[index] = makeTile(x0, y0, w, h);
            tile.column = uint32_t(j);
            tile.row = uint32_t(r);
            tile.index = index;
        }
    }
}
