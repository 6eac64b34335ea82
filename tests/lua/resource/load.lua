-- Loads through AssetProxy out of the packed bundles: a template is instantiated, plain
-- assets are loaded, each callback gets its table, the handle and the data; after the
-- handles are disposed of, the instance is destroyed and the text asset unloaded.
local owner = {}
local got = {}
local function loaded(self, handle, data)
    assert(self == owner, "the table comes first")
    got[data] = handle
end

AssetProxy.Load("Assets/Prefabs/Crate.prefab", "crate", loaded, owner)
AssetProxy.Load("Assets/Data/note.txt", "note", loaded, owner)
AssetProxy.Load("Assets/Data/note.txt", "again", loaded, owner)
AssetProxy.Load("Assets/Data/missing.txt", "missing", function(handle, data)
    assert(handle == nil and data == "missing")
    got.missing = true
end)
assert(got.missing, "a missing address answers within the call")

local crate, note
local disposedAt
return function(frame)
    if not disposedAt then
        if not (got.crate and got.note and got.again) then return false end
        crate = got.crate.assetSign.asset
        note = got.note.assetSign.asset
        assert(crate.name == "Crate(Clone)", crate.name)
        assert(crate.transform:Find("Lid") ~= nil)
        assert(note.text == "A note from the props bundle.", note.text)
        assert(got.again.assetSign.asset == note, "one request, one asset")
        assert(got.note ~= got.again, "a handle per caller")
        got.crate:Dispose()
        got.note:Dispose()
        assert(not bridge.isnull(crate), "disposing only marks the handle")
        disposedAt = frame
        return false
    end
    assert(frame < disposedAt + 30, "the released things were not let go")
    assert(not bridge.isnull(note) or not got.again, "the second handle still holds the note")
    if got.again then
        if not bridge.isnull(crate) then return false end  -- the instance goes with its request
        got.again:Dispose()
        got.again = nil
        return false
    end
    return bridge.isnull(note)
end
