-- An embedded script whose module files are listed in the graph.
local util = require "util"
local again = require "a.util"
assert(util.value == 5 and again.value == 5, "the listed module")
local utils = require "veltra_render_utils_lua"
assert(utils.answer == 42, "the render utilities")
return {}
