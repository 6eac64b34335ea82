-- exec with a game table whose update fails in every frame (reported, the run goes on) and
-- a step function that fails itself at frame 30 (escapes: exec ends with status 1).
local peer = {}
function peer.update() error("update fails on purpose") end
LuaPeer.SetLuaPeer(peer)
local function check(frame)
    if frame == 30 then error("the step fails on purpose") end
end
return function(frame)
    check(frame)
    return false
end
