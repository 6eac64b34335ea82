-- Levels whose mesh data cannot make a navigation mesh (an index out of range; a vertical
-- wall, nothing walkable) load, say why, and leave the mesh in place as it was: the arena's.
local V = Engine.Vector3
local state = {}
AssetProxy.LoadScene("Arena", "arena", state, function(self, handle) state.arena = handle end)

return function()
    if not state.arena then return false end
    if not state.loading then
        state.loading = true
        assert(HostTool.GetAroundPositionOnMesh(V.New(10, 3, 10), 5, -1).y < 0.3)
        AssetProxy.LoadScene("Broken", "broken", state, function(self, handle) state.broken = handle end)
        AssetProxy.LoadScene("Wall", "wall", state, function(self, handle) state.wall = handle end)
        return false
    end
    if not (state.broken and state.wall) then return false end
    local p = HostTool.GetAroundPositionOnMesh(V.New(10, 3, 10), 5, -1)
    assert(math.abs(p.x - 10) < 0.05 and p.y < 0.3, "the arena's mesh stays: " .. tostring(p))
    local r = UtilProxy.get_map_rand_pos()
    assert(r.x >= 0 and r.x <= 50, tostring(r))
    print("broken levels: done")
    return true
end
