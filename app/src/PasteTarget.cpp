// The slot of the paste-target finder.
#include "app/PasteTarget.h"

#include <utility>

namespace Veltra {

namespace {

// Holds the one finder of the process: setting a finder returns the previous one so it can be
// restored, and without one the target is a default PasteTarget.
PasteTargetFinder& finderSlot() {
    static PasteTargetFinder finder;
    return finder;
}

}  // namespace

PasteTargetFinder setPasteTargetFinder(PasteTargetFinder finder) { return std::exchange(finderSlot(), std::move(finder)); }

PasteTarget findPasteTarget() {
    const PasteTargetFinder& finder = finderSlot();
    return finder ? finder() : PasteTarget{};
}

}  // namespace Veltra
