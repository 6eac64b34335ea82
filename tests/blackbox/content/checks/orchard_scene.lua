-- Scenes of the orchard package: a level by bare name (an extension-less source made a
-- scene by the description), a full address used as given, misses, unloading and loading
-- the same level again.
local owner = {}
local s = {}
local function loaded(key) return function(self, handle, data)
    assert(self == owner, "the table comes first")
    s[key] = { handle = handle, data = data }
end end
AssetProxy.LoadScene("Orchard", "first", owner, loaded("orchard"))
AssetProxy.LoadScene("Assets/Libraries/Level/Levels/Barn.scene", "barn", owner, loaded("barn"))
-- "Barn" becomes Assets/Libraries/Level/Levels/Barn, which the catalogue does not hold.
AssetProxy.LoadScene("Barn", nil, owner, function() error("a failed scene load calls nobody") end)
AssetProxy.LoadScene("Orchard.scene", nil, owner, function() error("not the orchard's address") end)
AssetProxy.UnloadScene("Meadow", owner, function() error("never loaded: ignored") end)

local function checkOrchard(scene)
    assert(scene.name == "Orchard" and scene.path == "Assets/Libraries/Level/Levels/Orchard", scene.path)
    assert(scene.isLoaded and scene.rootCount == 3)
    local names = {}
    for _, go in ipairs(scene:GetRootGameObjects()) do names[#names + 1] = go.name end
    assert(table.concat(names, ",") == "Ground,OrchardApple,OrchardPear", table.concat(names, ","))
    local tree = Engine.GameObject.Find("OrchardApple")
    assert(tree.transform.position.x == 3 and tree.transform:Find("Crown/Apple1") ~= nil)
    assert(tree:GetComponent(Engine.Properties):Get("bark") == "Assets/Art/Shared/bark.mat")
end

local at = 1
local steps = {
    function()
        if not (s.orchard and s.barn) then return false end
        assert(s.orchard.data == "first" and s.barn.data == "barn")
        checkOrchard(s.orchard.handle.assetSign.asset)
        local barn = s.barn.handle.assetSign.asset
        assert(barn.name == "Barn" and Engine.GameObject.Find("Barn/Hayloft") ~= nil)
        AssetProxy.UnloadScene("Orchard", owner, function(self)
            assert(self == owner)
            s.orchardGone = true
        end)
        AssetProxy.UnloadScene("Assets/Libraries/Level/Levels/Barn.scene", nil, function(...)
            assert(select("#", ...) == 0, "no table: no arguments")
            s.barnGone = true
        end)
        return true
    end,
    function()
        if not (s.orchardGone and s.barnGone) then return false end
        assert(Engine.GameObject.Find("OrchardApple") == nil and Engine.GameObject.Find("Barn") == nil)
        assert(not s.orchard.handle.assetSign.asset.isLoaded)
        s.orchard = nil
        AssetProxy.LoadScene("Orchard", "again", owner, loaded("orchard"))
        return true
    end,
    function()
        if not s.orchard then return false end
        assert(s.orchard.data == "again")
        checkOrchard(s.orchard.handle.assetSign.asset)
        return true
    end,
}
return function(frame)
    assert(frame < 300, "stuck at step " .. at)
    if steps[at]() then at = at + 1 end
    return at > #steps
end
