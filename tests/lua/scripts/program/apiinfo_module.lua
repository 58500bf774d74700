-- veltra.apiinfo from a script: 1-based indices, names and ids both ways, deprecation by end version and the
-- system description.
local info = veltra.apiinfo

local first = info.getPinInfo(veltra.NT_TEX_MIX, 1)
assert(first.id ~= 0, "index 1 is the first static pin")
local none = info.getPinInfo(veltra.NT_TEX_MIX, 0)
assert(none.id == 0, "index 0 gives the null pin description")

local node = info.getNodeInfo(0)
assert(node.type == 0 and node.category == "" and node.defaultName == "", "an unknown node type")

assert(info.isDeprecated{endVersion = 3040000} == true, "ends at the current version")
assert(info.isDeprecated{endVersion = 3040001} == false, "ends after the current version")
assert(info.isDeprecated{endVersion = -1} == false, "never ends")
assert(not pcall(info.isDeprecated, {}), "a table without endVersion raises")
assert(not pcall(info.isDeprecated, 7), "no table raises")

assert(info.getAttributeIdName(veltra.A_VALUE) == "A_VALUE", "by id")
assert(info.getAttributeIdName("value") == "A_VALUE", "by name")
assert(info.getAttributeName(veltra.A_VALUE) == "value")
assert(info.getAttributeId("value") == veltra.A_VALUE)
assert(info.getPinIdName(veltra.P_DIFFUSE) == "P_DIFFUSE" and info.getPinIdName("diffuse") == "P_DIFFUSE")
assert(info.getPinName(veltra.P_DIFFUSE) == "diffuse" and info.getPinId("diffuse") == veltra.P_DIFFUSE)
assert(info.getPinTypeName(veltra.PT_FLOAT) == "PT_FLOAT")
assert(info.getGraphTypeName(veltra.GT_STANDARD) == "GT_STANDARD")
assert(info.getNodeTypeName(veltra.NT_TEX_MIX) == "NT_TEX_MIX")
assert(info.getAttributeTypeName(veltra.AT_BOOL) == "AT_BOOL")

local system = info.getSystemInfo()
assert(system.veltraVersion == "3.04" and system.veltraVersionNumber == 3040000, "the program's version")

local graphs, nodes = info.getCompatibleTypes(veltra.PT_FLOAT)
assert(nodes and #nodes > 0, "float outputs exist")
print("apiinfo module ok")
