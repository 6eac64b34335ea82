-- Destroyed engine objects: pushed again they are nil, and any two of them are equal.
local a = Engine.GameObject.New("a")
local b = Engine.GameObject.New("b")
local holder = Engine.GameObject.New("holder")
a.transform:SetParent(holder.transform)
assert(a ~= b and a == Engine.GameObject.Find("a"))
assert(rawequal(a, Engine.GameObject.Find("a")))      -- the same object is the same userdata

Engine.Object.DestroyImmediate(a)
Engine.Object.DestroyImmediate(b)
assert(a == b)                                         -- both destroyed
assert(bridge.isnull(a) and UObjectHelper.IsNull(a))
assert(holder.transform.childCount == 0)
assert(Engine.GameObject.Find("a") == nil)

-- Deferred destruction while playing: gone at the end of the frame.
local c = Engine.GameObject.New("c")
local t = c.transform
UObjectHelper.Destroy2(c)
assert(not bridge.isnull(c))
return function(frame)
    if frame == 1 then return false end
    assert(bridge.isnull(c) and bridge.isnull(t))
    local ok, err = pcall(function() return c.name end)
    assert(not ok and err:find("invalid arguments to method: Engine.Object.get_name", 1, true), err)
    return true
end
