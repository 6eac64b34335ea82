-- UObjectHelper's library beyond destroying and layers, and LuaConst's settings.
local H = UObjectHelper
local root = Engine.GameObject.New("root")
local a = H.AddChild(root, "a")
local b = H.AddChild(a, "b")
H.AddChild(root, "a (1)")
assert(H.MakeUniqueName(root, "a") == "a (2)" and H.MakeUniqueName(root, "c") == "c")
assert(H.MakeUniqueName(nil, "root") == "root (1)", "no parent: the active scene's roots")

local names = {}
H.Visit(root, function(go) names[#names + 1] = go.name end)
assert(table.concat(names, ",") == "root,a,b,a (1)", table.concat(names, ","))
assert(not pcall(H.Visit, root, function() error("stop") end), "the visitor's error reaches the caller")

local copy = H.Clone(a, root)
assert(copy.name == "a(Clone)" or copy.name:find("^a"), copy.name)
assert(H.FindRoot(copy) == root and H.FindChildByName(copy, "b") ~= nil)
assert(H.Clone(nil) == nil)
assert(H.IsAsset(root) == false and H.IsAsset(nil) == false)

local camera = SceneManager.MainCamera
local holder = Engine.GameObject.New("holder")
local copied = H.CopyComponent(camera, holder)
assert(copied ~= nil and holder:GetComponent("Camera") == copied)
assert(H.CopyComponent(nil, holder) == nil)

local temp = H.TempTransform()
assert(temp ~= nil and H.TempTransform() == temp, "one shared temporary transform")

LuaConst.luaDir = "/tmp/scripts"
assert(LuaConst.luaDir == "/tmp/scripts")
LuaConst.openLuaDebugger = true
assert(LuaConst.openLuaDebugger == true)
LuaConst.openLuaDebugger = false
H.DestroyImmediate(holder)
return function(frame) return frame == 1 end
