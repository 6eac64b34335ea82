-- UObjectHelper conveniences and engine layers.
local root = Engine.GameObject.New("root")
local mid = UObjectHelper.AddChild(root, "mid")
local leaf = UObjectHelper.AddChild(mid, "leaf")
assert(UObjectHelper.FindChild(root, "mid/leaf") == leaf)
assert(UObjectHelper.FindChildByName(root, "leaf") == leaf)
assert(UObjectHelper.FindRoot(leaf) == root)
root.layer = Engine.LayerMask.NameToLayer("UI")
assert(root.layer == 5 and leaf.layer == 0)
UObjectHelper.SyncLayer(root)
assert(mid.layer == 5 and leaf.layer == 5)
assert(Engine.LayerMask.GetMask("Default", "UI") == 33)
assert(not pcall(function() root.layer = 40 end))
return function() return true end
