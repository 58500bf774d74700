-- @author VeltraRender
-- @description Example graph script: doubles the value of its input.
-- @version 1.0

-- The table the graph keeps; its functions are the graph's callbacks.
local example = {_name = "Doubler"}

-- Called once after the script is loaded: makes the node that holds the result.
function example:onInit(graph)
    self.result = veltra.node.create{type = veltra.NT_FLOAT, name = "doubled"}
    return true
end

-- Called at each evaluation of the graph: lays out the input linker and writes twice its value into the
-- result node. Returns whether the graph's output changed.
function example:onEvaluate(graph)
    local inputs = self:setInputLinkers{{label = "Value", type = veltra.PT_FLOAT, defaultValue = 1}}
    local value = self:getInputValue(inputs[1])
    if type(value) ~= "number" then value = 0 end
    self.result:setAttribute(veltra.A_VALUE, 2 * value)
    return true
end

return example
