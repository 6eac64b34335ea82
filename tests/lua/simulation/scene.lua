-- Levels of the unpacked tree, loaded additively by name and unloaded: one by its file
-- name, one without an extension that the tree's kind rule makes a scene; a missing level
-- calls nobody.
local owner = {}
local state = {}
AssetProxy.LoadScene("Yard.scene", "yard", owner, function(self, handle, data)
    assert(self == owner and data == "yard")
    state.yard = handle
end)
AssetProxy.LoadScene("Town", "town", owner, function(self, handle) state.town = handle end)
AssetProxy.LoadScene("Nowhere.scene", "none", owner, function() error("a failed scene load calls nobody") end)

return function()
    if not (state.yard and state.town) then return false end
    if not state.asked then
        local yard = state.yard.assetSign.asset
        assert(yard.name == "Yard" and yard.isLoaded and yard.rootCount == 2)
        assert(Engine.GameObject.Find("YardCrate") ~= nil and Engine.GameObject.Find("TownHall") ~= nil)
        state.asked = true
        AssetProxy.UnloadScene("Yard.scene", owner, function(self)
            assert(self == owner)
            state.unloaded = true
        end)
        return false
    end
    if not state.unloaded then return false end
    assert(Engine.GameObject.Find("YardCrate") == nil, "the level's objects went with it")
    assert(Engine.GameObject.Find("TownHall") ~= nil, "the other level stays")
    return true
end
