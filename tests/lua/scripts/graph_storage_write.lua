-- Stores two values; a later init of the same graph finds them again.
return {
    onInit = function(self, graph)
        self._storage.a = 1
        self._storage[2] = "x"
        self._storage.skipped = function() end
    end,
}
