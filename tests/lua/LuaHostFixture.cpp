// The test scripts' reader.
#include "LuaHostFixture.h"

#include "testsupport/TempDir.h"

namespace Veltra::luatest {

std::string readScript(const std::string& name) { return testsupport::readFileBytes(scriptPath(name)); }

}  // namespace Veltra::luatest
