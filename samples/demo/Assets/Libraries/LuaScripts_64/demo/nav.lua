-- The demo's navigation mesh: the Meadow level arrives with one built from its ground and
-- its pond (area 3); a random spot, the nearest walkable point to a spot above the pond,
-- and a rebuild on the worker thread after the pond has moved.
local Nav = {}

local V = Engine.Vector3
local function say(fmt, ...) print("demo: nav: " .. string.format(fmt, ...)) end

local function rebuilt(surface)
    local p = HostTool.GetAroundPositionOnMesh(V.New(55, 2, 0), 3, 8)
    say("rebuilt %s: the pond is now near (%.1f, %.1f, %.1f)", surface.gameObject.name, p.x, p.y, p.z)
end

local function onMeadow(_, handle)
    if not handle then return say("the Meadow did not load") end
    local spot = UtilProxy.get_map_rand_pos()
    say("a random spot of the meadow: (%.1f, %.1f, %.1f)", spot.x, spot.y, spot.z)
    local above = V.New(35, 3, 0)
    local walk = HostTool.GetAroundPositionOnMesh(above, 30, 1)   -- area 0: the ground
    local pond = HostTool.GetAroundPositionOnMesh(above, 30, 8)   -- area 3: the pond
    say("nearest to (35, 3, 0): walkable (%.1f, %.1f, %.1f), pond (%.1f, %.1f, %.1f)", walk.x, walk.y, walk.z,
        pond.x, pond.y, pond.z)
    local surface = Engine.GameObject.Find("Meadow"):GetComponent("NavMeshSurface")
    Engine.GameObject.Find("Pond").transform.position = V.New(50, 0, -5)
    UtilProxy.UpdateNavMesh(surface, rebuilt, surface)
end

function Nav.start()
    AssetProxy.LoadScene("Meadow.scene", "meadow", {}, onMeadow)
end

return Nav
