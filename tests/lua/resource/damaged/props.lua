-- The props bundle is damaged: its loads fail cleanly (a call with no handle), and the
-- levels bundle beside it still loads.
local failed = {}
local function record(handle, data)
    assert(handle == nil, data .. " should not load from a damaged bundle")
    failed[#failed + 1] = data
end
AssetProxy.Load("Assets/Prefabs/Crate.prefab", "crate", record)
AssetProxy.Load("Assets/Data/note.txt", "note", record)
local sync = AssetProxy.LoadSyn("Assets/Data/icon.png")
assert(sync.assetSign.asset == nil, "a synchronous load fails as cleanly")

local pond
AssetProxy.LoadScene("Pond.scene", nil, nil, function(handle) pond = handle end)
return function()
    return #failed == 2 and pond ~= nil and pond.assetSign.asset.isLoaded
end
