-- Simulation mode through AssetProxy: addresses are files of the unpacked tree and load as
-- the packed tree would give them; released things are let go, and a later load reads the
-- file again.
local got = {}
local function loaded(handle, what) got[what] = handle or false end

AssetProxy.Load("Assets/Prefabs/Crate.prefab", "crate", loaded)
AssetProxy.Load("Assets/Prefabs/Stack.prefab", "stack", loaded)
AssetProxy.Load("Assets/Data/note.txt", "note", loaded)
AssetProxy.Load("Assets/Data/stats.asset", "stats", loaded)
AssetProxy.Load("Assets/Broken/bad.prefab", "bad", loaded)
assert(got.note == nil, "an asynchronous load completes in a later frame")
for _, address in ipairs({ "Assets/Data/missing.txt", "../tree/Assets/Data/note.txt", "Assets/../Assets/Data/note.txt" }) do
    AssetProxy.Load(address, "refused", loaded)
    assert(got.refused == false, address .. " answers within the call, with no handle")
    got.refused = nil
end

-- The synchronous form has its asset at once; an absolute path is no address.
local apple = AssetProxy.LoadSyn("Assets/Data/fruits/apple.asset").assetSign.asset
assert(bridge.typename(apple) == "Engine.DataAsset" and apple:Get("name") == "apple")
assert(AssetProxy.LoadSyn("/etc/hostname").assetSign.asset == nil)

-- Scripts come from their sources.
assert(require("sim.greet").greeting == "hello from an unpacked script")

local crate, note, disposedAt
return function(frame)
    if not disposedAt then
        for _, what in ipairs({ "crate", "stack", "note", "stats", "bad" }) do
            if got[what] == nil then return false end
        end
        assert(got.bad == false, "a template that does not compile fails the load")
        crate = got.crate.assetSign.asset
        assert(crate.name == "Crate(Clone)" and crate.layer == 3, crate.name)
        assert(crate.transform:Find("Lid") ~= nil, "the child is there")
        local properties = crate:GetComponent(Engine.Properties)
        assert(properties:Get("weight") == 12)
        assert(properties:Get("stats") == "Assets/Data/stats.asset", "an asset reference is its address")
        local top = got.stack.assetSign.asset.transform:Find("Top")
        assert(top ~= nil and top:Find("Lid") ~= nil, "a template copy is read from the template's own file")
        note = got.note.assetSign.asset
        assert(note.text == "A note from the source tree.", note.text)
        local stats = got.stats.assetSign.asset
        assert(stats.dataType == "Stats" and stats:Get("hp") == 10 and stats:Get("icon") == "Assets/Data/icon.png")
        got.crate:Dispose()
        got.note:Dispose()
        disposedAt = frame
        return false
    end
    assert(frame < disposedAt + 30, "the released things were not let go")
    if not (bridge.isnull(crate) and bridge.isnull(note)) then return false end
    if not got.again then
        AssetProxy.Load("Assets/Data/note.txt", "again", loaded)
        return false
    end
    local again = got.again.assetSign.asset
    assert(again ~= note and again.text == "A note from the source tree.")
    return true
end
