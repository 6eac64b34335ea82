-- Local data through table blobs, the level file, and the read-buffer sharing.
-- The data directory outlives a run: start this key from nothing.
local dir = Engine.Application.persistentDataPath
for _, suffix in ipairs({"_data.data", "_data2.data", "_level.data"}) do os.remove(dir .. "/slot" .. suffix) end

local save = {coins = 120, name = "hero", items = {1, 2, 3}}
assert(UtilProxy.readData("slot") == nil, "a fresh key reads as none")
UtilProxy.saveData("slot", table.toblob(save))
local back = table.loadblob(UtilProxy.readData("slot"))
assert(back.coins == 120 and back.name == "hero" and back.items[3] == 3)

local copy = UtilProxy.saveLevel("slot", table.toblob({stage = 4}))
assert(type(copy) == "string" and #copy > 0)
assert(table.loadblob(UtilProxy.readLevelData("slot")).stage == 4)
UtilProxy.clearLevelData("slot")
assert(UtilProxy.readLevelData("slot") == nil)

UtilProxy.saveData("a", table.toblob({v = "a"}))
UtilProxy.saveData("b", table.toblob({v = "b"}))
local first = UtilProxy.readData("a")
local second = UtilProxy.readData("b")
assert(rawequal(first, second), "readData hands out one shared buffer")
assert(table.loadblob(first).v == "b")

assert(not pcall(UtilProxy.saveData, "../outside", table.toblob({})), "keys stay inside the data directory")
UtilProxy.saveData("none", nil)
return function() return true end
