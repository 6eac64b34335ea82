-- Globals and libraries the host registers at start-up, and chunk loading by dotted names.
assert(CI_GetZoneID() == 20001)
assert(IS_EDITOR_PLAYING() == false)
assert(type(BitOp32) == "table")
assert(type(LuaPeer.SetLuaPeer) == "function")
assert(type(ObjectSpawn.createObject) == "function")
assert(type(UObjectHelper.Destroy2) == "function" and type(UObjectHelper.SyncLayer) == "function")
assert(LuaConst.openLuaSocket == false)
assert(require("tools.counter").bump() == 1)
assert(not pcall(require, "tools.absent"))
return function(frame) return frame == 1 end
