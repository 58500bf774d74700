// The text form in which a script's storage table is kept in an attribute: a JSON array of [key, value]
// pairs, keys numbers or strings, values numbers, booleans, strings or tables (nested pair arrays). Other
// keys and values are left out, and so is a table inside itself. Pairs are written numbers first (by
// value), then strings (by byte order), so the same table always gives the same text.
#pragma once

#include <lua.hpp>

#include <string>

namespace Veltra {

// The text of the table at the index (a value that is no table gives an empty array).
std::string storageText(lua_State* state, int index);
// Pushes the table the text holds; an empty text gives an empty table. False, with an empty table pushed,
// when the text is no such array.
bool pushStorageTable(lua_State* state, const std::string& text);

}  // namespace Veltra
