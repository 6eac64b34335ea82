-- The harbour package: channel "gp", protected bundle files, scripts as source, a texture
-- that can only be reached as a dependency, and a bundle the package does not ship (no
-- server to fetch it from: its loads fail, the rest goes on).
local tide = require "harbor.tide"
assert(tide.level == 3)
local ok, err = pcall(tide.fail)
assert(not ok and err:find("harbor/tide", 1, true) and err:find("the tide turned", 1, true), err)

local got = {}
local function keep(name) return function(handle) got[name] = { handle = handle } end end
AssetProxy.Load("Assets/Boats/Small/Dinghy.prefab", nil, keep("dinghy"))
AssetProxy.Load("Assets/Cloth/sail.mat", nil, keep("sail"))
AssetProxy.Load("Assets/Remote/map.txt", nil, keep("map"))
AssetProxy.LoadScene("Dock", nil, nil, keep("dock"))

local canvasCalled = false
AssetProxy.Load("Assets/Cloth/canvas.png", nil, function(handle)
    canvasCalled = true
    assert(handle == nil, "a LoadDependencies asset has no address")
end)
assert(canvasCalled)

-- The failed fetch of the server-only bundle is reported by the transfer thread, after a
-- number of unpaced frames that depends on the machine: the run's frame limit bounds it.
return function()
    if not (got.dinghy and got.sail and got.map and got.dock and Shaders.Find("Harbor/Water")) then return false end
    assert(got.map.handle == nil, "the server-only bundle cannot be fetched")
    local dinghy = got.dinghy.handle.assetSign.asset
    assert(dinghy.name == "Dinghy(Clone)")
    local mast = dinghy.transform:Find("Mast").gameObject
    assert(mast:GetComponent(Engine.Properties):Get("sail") == "Assets/Cloth/sail.mat")
    assert(got.sail.handle.assetSign.asset:Get("albedo") == "Assets/Cloth/canvas.png")
    local dock = got.dock.handle.assetSign.asset
    assert(dock.name == "Dock" and dock.rootCount == 2 and Engine.GameObject.Find("Moored/Mast") ~= nil)
    return true
end
