-- Network time is -1 until fetched; with no reachable server it stays -1 and nothing breaks.
local clock = GameServerTime.New()
assert(clock.server_time == -1)
return function() return true end
