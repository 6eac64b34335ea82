-- TMemoryBufferEx and TBinaryData from Lua: typed values, the integer rules, raw bytes,
-- positions, notifications and copies.
local function hex(bytes)
    return (bytes:gsub(".", function(c) return string.format("%02X ", c:byte()) end):gsub(" $", ""))
end

-- A fresh buffer's shape.
for _, make in ipairs({ TMemoryBufferEx.New, TBinaryData.New }) do
    local b = make()
    assert(b.Capacity == 10240 and b.Size == 0 and b.Space == 10240 and b.ReadPos == 0 and b.WritePos == 0)
end
assert(TMemoryBufferEx.New(-1).Capacity == 1024 and TBinaryData.New(16).Capacity == 16)
assert(bridge.isa(TBinaryData.New(), TMemoryBufferEx))

-- Every typed pair round-trips, with its little-endian bytes. Integer kinds take either
-- signed or unsigned values of their width and read back in their own range.
local cases = {
    { "SByte", -2, "FE" }, { "SByte", 200, "C8", -56 },
    { "Byte", 255, "FF" }, { "Byte", -1, "FF", 255 },
    { "Short", -2, "FE FF" }, { "UShort", 65535, "FF FF" },
    { "Int", 1, "01 00 00 00" }, { "Int", 4294967295, "FF FF FF FF", -1 },
    { "UInt", -1, "FF FF FF FF", 4294967295 },
    { "Int64", -2, "FE FF FF FF FF FF FF FF" },
    { "Int64", 9007199254740991, "FF FF FF FF FF FF 1F 00" },
    { "Int64", "-9223372036854775808", "00 00 00 00 00 00 00 80" },
    { "Int64", "9007199254740993", "01 00 00 00 00 00 20 00" },
    { "UInt64", "18446744073709551615", "FF FF FF FF FF FF FF FF" },
    { "UInt64", "-1", "FF FF FF FF FF FF FF FF", "18446744073709551615" },
    { "UInt64", "42", "2A 00 00 00 00 00 00 00", 42 },
    { "Float", 1.5, "00 00 C0 3F" }, { "Double", -0.5, "00 00 00 00 00 00 E0 BF" },
}
for _, case in ipairs(cases) do
    local kind, value, bytes, back = case[1], case[2], case[3], case[4]
    if back == nil then back = value end
    local b = TBinaryData.New()
    b["Write" .. kind](b, value)
    assert(hex(b:ToByteArray()) == bytes, kind .. " " .. tostring(value) .. ": " .. hex(b:ToByteArray()))
    local got = b["Read" .. kind](b)
    assert(got == back, kind .. " " .. tostring(value) .. " read back as " .. tostring(got))
    assert(b.Size == 0)
end
local f = TBinaryData.New()
f:WriteFloat(1e300) f:WriteFloat(0.1)
assert(f:ReadFloat() == math.huge and math.abs(f:ReadFloat() - 0.1) < 1e-7)

-- Raw bytes: Lua strings in and out; nil sources and destinations skip.
local r = TMemoryBufferEx.New(8)
r:Write("abcdef", 1, 3)
r:Write("xy")
r:WriteBytes(0x030201, 2)
r:Fill(0x7A, 2)
assert(hex(r:ToByteArray()) == "62 63 64 78 79 01 02 7A 7A" and r.Capacity == 16)
assert(r:Read(2) == "bc" and r:ToByteArray(2) == "dx" and r.ReadPos == 2)
local n, copy = r:Read("......", 2, 3)
assert(n == 3 and copy == "..dxy." and r:Read(nil, 0, 1) == 1 and r:ReadByte() == 2)
r:Write(nil, 0, 2)
assert(r.Size == 4 and r.WritePos == 11)
r:WriteByteWithoutNotify(9)
assert(#r.Buff == 16 and r:GetBuffer() == r.Buff)

-- Positions: ReadPos is settable; Reset, Reset(rhs) shares the array, Clone copies it.
local a = TBinaryData.New()
a:WriteInt(7)
a.ReadPos = 4
assert(a.Size == 0 and a.PreSpace == 4)
a.ReadPos = 0
local shared = TMemoryBufferEx.New()
shared:Reset(a)
shared:WriteByte(1)
local view = TMemoryBufferEx.New(a:GetBuffer(), 0, 5)
assert(view.Size == 5 and a.WritePos == 4 and a:GetBuffer():byte(5) == 1)
local own = TBinaryData.New()
own:Clone(a)
a:Reset()
assert(own:ReadInt() == 7 and a.Size == 0 and a.Capacity == 10240)
local adopted = TMemoryBufferEx.New("\1\0\0\0")
assert(adopted:ReadInt() == 1)
adopted:Reset("zz\5\0", 2, 2)
assert(adopted:ReadShort() == 5)

-- Compaction and growth.
local g = TMemoryBufferEx.New(0)
g:WriteByte(1)
assert(g.Capacity == 1024)
g:Reserve(3000)
assert(g.Capacity == 4096)
local c = TMemoryBufferEx.New(12000)
c:Write(nil, 0, 11000)
c.ReadPos = 5000
c:Reserve(1000)
assert(c.ReadPos == 0 and c.WritePos == 6000 and c.Capacity == 12000)
c.ReadPos = 10
c:MoveDataToBegin()
assert(c.ReadPos == 0 and c.WritePos == 5990)

-- Notifications: a Lua function per position; reads back as that function.
local heard = {}
local s = TBinaryData.New()
local onRead = function(pos) heard[#heard + 1] = "r" .. pos end
s.OnReadPosChange = onRead
s.OnWritePosChange = function(pos) heard[#heard + 1] = "w" .. pos end
s:WriteInt(1)
s:WriteString("ab")
s:ReadInt()
s:Read(nil, 0, 2)
s:WriteByteWithoutNotify(0)
assert(table.concat(heard, " ") == "w4 w6 w10 r4 r6", table.concat(heard, " "))
assert(s.OnReadPosChange == onRead)
s.OnReadPosChange = nil
s:ReadByte()
assert(#heard == 5 and s.OnReadPosChange == nil)
local failing = TBinaryData.New()
failing.OnWritePosChange = function() error("handler says no") end
local ok, err = pcall(failing.WriteInt, failing, 1)
assert(not ok and err:find("handler says no", 1, true), err)

-- Sub-buffers: the shared temporary buffer.
local t = TMemoryBufferEx.New("ab\0c")
local part = t:ReadToBuffUntil(0)
assert(part:ToByteArray() == "ab\0" and t.ReadPos == 3)
local first = TMemoryBufferEx.New("wxyz"):ReadToBuff(2)
assert(first:ToByteArray() == "wx" and rawequal(first, part))

-- Size measuring.
local m = TBinaryData.New()
m:WriteByte(1)
m:GetSizeBegin()
m:WriteInt(5)
m:WriteStringUtf8("hello")
assert(m:GetSizeEnd() == 11 and m.WritePos == 1)

-- TBinaryData's own members; IsEmpty is true while unread bytes remain.
assert(TBinaryData.SizeAlign4B(5) == 8 and TBinaryData.SizeAlign4B(8) == 8 and TBinaryData.SizeAlign4B(0) == 0)
local e = TBinaryData.New()
assert(e:IsEmpty() == false)
e:WriteByte(1)
assert(e:IsEmpty() == true)
e:ReadByte()
assert(e:IsEmpty() == false and e.IsOpen == true)
e:Open() e:Close() e:Dispose(true)
return function() return true end
