-- A level loaded additively by its name, then unloaded: the callbacks get their table, the
-- handle reads the scene, and the unload callback runs once the scene is gone.
local owner = {}
local state = {}
AssetProxy.LoadScene("Garden.scene", "garden", owner, function(self, handle, data)
    assert(self == owner and data == "garden")
    state.handle = handle
end)
AssetProxy.LoadScene("Pond.scene", "pond", owner, function(self, handle) state.pond = handle end)
AssetProxy.LoadScene("Nowhere.scene", "none", owner, function() error("a failed scene load calls nobody") end)
AssetProxy.UnloadScene("Pond.scene", owner, function() error("not loaded yet: ignored") end)

return function()
    if not (state.handle and state.pond) then return false end
    if not state.asked then
        local scene = state.handle.assetSign.asset
        assert(scene.name == "Garden" and scene.isLoaded and scene.rootCount == 2)
        assert(Engine.GameObject.Find("GardenCrate") ~= nil, "the level's objects are there")
        state.asked = true
        AssetProxy.UnloadScene("Garden.scene", owner, function(self)
            assert(self == owner)
            state.unloaded = true
        end)
        AssetProxy.UnloadScene("Pond.scene", nil, function() state.pondGone = true end)
        return false
    end
    if state.unloaded and not state.gardenFirst then
        state.gardenFirst = not state.pondGone
        assert(Engine.GameObject.Find("GardenCrate") == nil)
        assert(not state.handle.assetSign.asset.isLoaded)
    end
    return state.unloaded and state.pondGone and state.gardenFirst
end
