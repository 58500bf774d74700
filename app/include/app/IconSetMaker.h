// The slot through which the user interface's libraries give the start-up its icon set: the set decodes
// images, which app/ leaves to the GUI side so that it stays headless. Without a maker there is no icon set.
#pragma once

namespace Veltra {

class IconSet;

// Makes the icon set from the bound resource records; the start-up owns the result.
using IconSetMaker = IconSet* (*)();

// Installs the maker (null removes it) and returns the one installed before.
IconSetMaker setIconSetMaker(IconSetMaker maker);
IconSetMaker iconSetMaker();

}  // namespace Veltra
