-- One Lua function per overloaded method, first fit in declaration order, and the error text.
local V = Engine.Vector3
assert(V.New().x == 0)
assert(V.New(1, 2).z == 0)
assert(V.New(1, 2, 3).z == 3)
local ok, err = pcall(V.New, "x", 2, 3)
assert(not ok and err:find("invalid arguments to method: Engine.Vector3.New", 1, true), err)

local parent = Engine.GameObject.New("parent")
parent.transform.position = V.New(10, 0, 0)
local child = Engine.GameObject.New("child")
child.transform:SetParent(parent.transform)          -- keeps the world position
assert(child.transform.localPosition.x == -10)
child.transform:SetParent(nil)
child.transform:SetParent(parent.transform, false)   -- keeps the local values
assert(child.transform.position.x == 10)
ok, err = pcall(child.transform.SetParent, child.transform, parent.transform, false, 1)
assert(not ok and err:find("invalid arguments to method: Engine.Transform.SetParent", 1, true), err)

-- Host errors come back as Lua errors with their message.
ok, err = pcall(function() return parent.transform:GetChild(5) end)
assert(not ok and err:find("Transform child out of bounds", 1, true), err)
return function() return true end
