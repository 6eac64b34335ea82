-- InputData as the scripts see it: four constructors, six writable fields, values.
local v = Engine.Vector3.New
local a = InputData.New(3, v(10, 20, 0))
assert(a.Id == 3 and a.Current == v(10, 20, 0) and a.Start == Engine.Vector3.zero and a.Stay == false)
assert(a.Frame == Engine.Time.frameCount, "Frame from the engine clock")
assert(math.abs(a.Time - Engine.Time.realtimeSinceStartup) < 1e-3, "Time from the engine clock")
local b = InputData.New(4, v(1, 1, 0), v(5, 6, 0))
assert(b.Start == v(5, 6, 0) and b.Stay == false)
local c = InputData.New(5, v(1, 1, 0), v(5, 6, 0), true)
assert(c.Stay == true)
local z = InputData.New()
assert(z.Id == 0 and z.Time == 0 and z.Frame == 0)

-- Fields are writable; a vector read from a record is a copy.
local current = c.Current
current.x = 99
assert(c.Current.x == 1)
c.Id = 9
c.Stay = false
c.Current = v(7, 8, 0)
assert(c.Id == 9 and c.Stay == false and c.Current.x == 7)
assert(tostring(c):find("InputData(Id=9", 1, true), tostring(c))
assert(InputData.New(1, v(0, 0, 0), v(0, 0, 0), false) ~= nil)

local ok, err = pcall(InputData.New, "x")
assert(not ok and err:find("invalid arguments to method: InputData.New", 1, true), err)
return true
