-- Kills itself, then keeps retrying in a protected call: the retry fails, and the error leaves the loop.
kill()
tries = 0
while true do
    tries = tries + 1
    pcall(function() return 1 end)
end
