return {
    onInit = function(self, graph)
        assert(self._storage.a == 1, "a")
        assert(self._storage[2] == "x", "[2]")
        assert(self._storage.skipped == nil, "functions are not stored")
    end,
}
