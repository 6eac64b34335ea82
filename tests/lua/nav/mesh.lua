-- The arena arrives with its navigation mesh built from its floor (0..20 square, area 0)
-- and its pad (40..50, area 3): random points lie on them, nearest points honour the
-- reach and the area mask, and a rebuild after moving the floor is called back with its
-- argument while the old mesh serves until then.
local V = Engine.Vector3
local state = {}
AssetProxy.LoadScene("Arena", "arena", state, function(self, handle) state.level = handle end)

local function near(p, x, y, z)
    return math.abs(p.x - x) < 0.05 and math.abs(p.y - y) < 0.3 and math.abs(p.z - z) < 0.05
end

local function checkMesh()
    local onFloor, onPad = 0, 0
    for _ = 1, 2000 do
        local p = UtilProxy.get_map_rand_pos()
        assert(math.abs(p.y) < 0.3, p.y)
        assert(p.x >= 0 and p.x <= 50 and p.z >= 0 and p.z <= 20, tostring(p))
        if p.x <= 20 then onFloor = onFloor + 1 elseif p.x >= 40 and p.z <= 10 then onPad = onPad + 1 end
    end
    assert(onFloor > 1000 and onPad > 100 and onFloor + onPad > 1800, onFloor .. " " .. onPad)

    assert(near(HostTool.GetAroundPositionOnMesh(V.New(10, 3, 10), 5, -1), 10, 0, 10))
    assert(near(HostTool.GetAroundPositionOnMesh(V.New(45, 1, 5), 3, 8), 45, 0, 5))
    local source = V.New(45, 1, 5)
    assert(HostTool.GetAroundPositionOnMesh(source, 3, 1) == source, "area 3 is not in the mask")
    assert(HostTool.GetAroundPositionOnMesh(V.New(100, 0, 100), 5, -1) == V.New(100, 0, 100))
end

return function()
    if not state.level then return false end
    if not state.asked then
        state.asked = true
        checkMesh()
        local surface = Engine.GameObject.Find("Arena"):GetComponent("NavMeshSurface")
        Engine.GameObject.Find("Floor").transform.position = V.New(100, 0, 0)
        UtilProxy.UpdateNavMesh(surface, function(arg) state.rebuilt = arg end, "again")
        assert(near(HostTool.GetAroundPositionOnMesh(V.New(10, 3, 10), 5, -1), 10, 0, 10), "the old mesh serves")
        return false
    end
    if state.rebuilt == nil then return false end
    assert(state.rebuilt == "again")
    assert(near(HostTool.GetAroundPositionOnMesh(V.New(110, 3, 10), 5, -1), 110, 0, 10))
    local far = V.New(10, 0, 10)
    assert(HostTool.GetAroundPositionOnMesh(far, 5, -1) == far, "the floor has moved")
    return true
end
