-- A package with one damaged bundle file (damage.sh): what the case lists as lost fails
-- cleanly (a callback with no handle, again on a second try; a scene load calls nobody; a
-- module is not found) and everything else still loads. The case is named by the
-- environment variable DAMAGE_CASE; DAMAGE_LOAD=sync loads the assets with LoadSyn first
-- (the synchronous path), otherwise they are loaded asynchronously first.
local cases = {
    orchard_tables_lost = {
        lost = { "Assets/Data/names.txt", "Assets/Data/prices.json", "Assets/Data/Seasons/spring.asset" },
        kept = { "Assets/Art/Trees/Pear/PearTree.prefab", "Assets/Extras/ladder.txt", "Assets/Art/Shared/bark.mat" },
        scenes = { Orchard = true } },
    orchard_tables_entry = {
        lost = { "Assets/Data/Seasons/spring.asset" },
        kept = { "Assets/Data/names.txt", "Assets/Data/prices.json", "Assets/Art/Fruit/apple.prefab" } },
    -- Instances whose dependency bundle cannot open fail; the scene that needs it still
    -- loads, as bundle failures do not stop a scene.
    orchard_shared_lost = {
        lost = { "Assets/Art/Shared/bark.mat", "Assets/Art/Trees/Apple/AppleTree.prefab", "Assets/Art/Trees/Pear/PearTree.prefab" },
        kept = { "Assets/Art/Fruit/apple.prefab", "Assets/Data/names.txt" },
        scenes = { Orchard = true } },
    orchard_levels_lost = {
        kept = { "Assets/Art/Trees/Apple/AppleTree.prefab" },
        scenes = { Orchard = false, ["Assets/Libraries/Level/Levels/Barn.scene"] = false } },
    orchard_code_lost = {
        kept = { "Assets/Data/prices.json" },
        modules = { ["orchard.util.basket"] = false, ["orchard.seasons"] = false } },
    harbor_boats_lost = {
        lost = { "Assets/Boats/Small/Dinghy.prefab" },
        kept = { "Assets/Cloth/sail.mat" },
        scenes = { Dock = true },
        modules = { ["harbor.tide"] = true } },
    harbor_cloth_entry = {
        lost = { "Assets/Cloth/sail.mat" },
        kept = { "Assets/Boats/Small/Dinghy.prefab" } },
}
local name = assert(os.getenv("DAMAGE_CASE"), "DAMAGE_CASE names the case")
local case = assert(cases[name], "no case " .. name)

for module, found in pairs(case.modules or {}) do
    local ok, err = pcall(require, module)
    assert(ok == found, module .. ": " .. tostring(err))
    if not ok then assert(err:find("module '" .. module .. "' not found", 1, true), err) end
end

if os.getenv("DAMAGE_LOAD") == "sync" then
    for _, address in ipairs(case.lost or {}) do
        assert(AssetProxy.LoadSyn(address).assetSign.asset == nil, address .. " should fail")
    end
    for _, address in ipairs(case.kept or {}) do
        assert(AssetProxy.LoadSyn(address).assetSign.asset ~= nil, address .. " should load")
    end
end

local results = {}
local function load(address, try)
    AssetProxy.Load(address, try, function(handle, data)
        results[address .. "#" .. data] = handle or false
    end)
end
for _, address in ipairs(case.lost or {}) do load(address, 1) end
for _, address in ipairs(case.kept or {}) do load(address, 1) end
local scenes = {}
for scene in pairs(case.scenes or {}) do
    AssetProxy.LoadScene(scene, nil, nil, function(handle) scenes[scene] = handle end)
end

local retried = false
return function(frame)
    for _, address in ipairs(case.lost or {}) do
        local first = results[address .. "#1"]
        if first == nil then return false end
        assert(first == false, address .. " should fail")
        if not retried then load(address, 2) end
    end
    retried = true
    for _, address in ipairs(case.lost or {}) do
        local again = results[address .. "#2"]
        if again == nil then return false end
        assert(again == false, address .. " fails again")
    end
    for _, address in ipairs(case.kept or {}) do
        local handle = results[address .. "#1"]
        if handle == nil then return false end
        assert(handle and handle.assetSign.asset ~= nil, address .. " should load")
    end
    -- Scenes that fail call nobody: give them time before deciding.
    for scene, loads in pairs(case.scenes or {}) do
        if loads and not scenes[scene] then
            assert(frame < 200, scene .. " should load")
            return false
        end
        if not loads then assert(scenes[scene] == nil, scene .. " should not load") end
    end
    return frame >= 60
end
