-- The message serializers from Lua: plain values back to back, and the nested variant
-- stream inside the message's own bytes.
local function hex(bytes)
    return (bytes:gsub(".", function(c) return string.format("%02X ", c:byte()) end):gsub(" $", ""))
end
local V = NetVariant

-- {value, kind, count, bytes, value read back (when it differs)}
local plain = {
    { 5, nil, nil, "05 00 00 00" },
    { true, nil, nil, "01" },
    { -1, V.INT8, nil, "FF" },
    { 258, V.UINT16, nil, "02 01" },
    { "-2", V.INT64, nil, "FE FF FF FF FF FF FF FF", -2 },
    { "18446744073709551614", V.UINT64, nil, "FE FF FF FF FF FF FF FF" },
    { 0.5, V.FLOAT, nil, "00 00 00 3F" },
    { "\228\184\173b", nil, nil, "03 00 D6 D0 62" },
    { "abc", nil, 2, "61 62", "ab" },
    { "a", V.STRING, 3, "61 00 00", "a\0\0" },
    { { 0x61, 0x62 }, V.STRING, nil, "02 00 61 62" },
    { "\1\2\3", V.UINT8, nil, "03 00 01 02 03" },
    { "\1\2\3", V.UINT8, 2, "01 02", "\1\2" },
    { { 1, 2 }, V.INT16, nil, "02 00 01 00 02 00" },
    { { 1, 2, 3 }, V.UINT32, 3, "01 00 00 00 02 00 00 00 03 00 00 00" },
}
for i, case in ipairs(plain) do
    local value, kind, count, bytes, back = case[1], case[2], case[3], case[4], case[5]
    local w = NetSerializerIn.New()
    assert(rawequal(w:Handle(value, kind, count), value))
    assert(hex(w:ToByteArray()) == bytes, "case " .. i .. ": " .. hex(w:ToByteArray()))
    local r = NetSerializerOut.New(w:ToByteArray())
    -- nil targets where the kind is named; otherwise a target of the value's own type.
    local target = nil
    if kind == nil then target = ({ boolean = false, number = 0, string = "" })[type(value)] end
    if type(value) == "table" then target = {} elseif kind == V.UINT8 and type(value) == "string" then target = "" end
    local read = r:Handle(target, kind, count)
    if back == nil then back = value end
    if type(back) == "table" then
        for k = 1, #back do assert(read[k] == back[k], "case " .. i) end
    else
        assert(read == back, "case " .. i .. " read back as " .. tostring(read))
    end
    assert(r.Size == 0, "case " .. i)
end

-- A null text writes nothing on the plain writer.
local nothing = NetSerializerIn.New()
nothing:Handle(nil, V.STRING)
assert(nothing.Size == 0)

-- Buffers and streams as plain values.
local data = TBinaryData.New()
data:Write("\7\8\9")
local w = NetSerializerIn.New()
w:Handle(data)
w:Handle(data, 2)
local stream = NetStreamIn.New()
stream:Handle(true)
w:Handle(stream)
w:Skip(2)
assert(hex(w:ToByteArray()) == "03 00 07 08 09 02 00 07 08 08 00 08 00 08 00 01 00 00 00" and data.Size == 3)
local r = NetSerializerOut.New(w:ToByteArray())
assert(r:Handle(nil, TBinaryData):ToByteArray() == "\7\8\9")
local refill = TBinaryData.New()
assert(rawequal(r:Handle(refill, 2), refill) and refill:ToByteArray() == "\7\8")
local nested = r:Handle(nil, NetStream)
nested:SkipHeader()
assert(nested:Handle(false) == true)
r:Skip(2)
assert(r.Size == 0)

-- The plain classes have no nested stream.
assert(NetSerializerIn.New():GetStream() == nil and NetSerializerOut.New():GetStream() == nil)

-- A message with a nested stream: the nested header always holds the nested length.
local msg = NetMsgSerializerIn.New()
msg:Handle(1, V.UINT8)
msg:Handle(2, V.UINT8)
local cells = msg:GetStream()
assert(bridge.typename(cells) == "NetStreamIn" and rawequal(cells, msg:GetStream()))
cells:Handle(5)
assert(hex(msg:ToByteArray()) == "01 02 0C 00 0C 00 11 00 00 00 05 00 00 00" and msg.WritePos == 14)
cells:Handle("x")
msg:ResetStream()
local second = msg:GetStream()
second:Handle(9, V.INT16)
assert(hex(msg:ToByteArray():sub(23)) == "08 00 08 00 09 00 09 00")

local back = NetMsgSerializerOut.New(msg:ToByteArray())
assert(back:Handle(nil, V.UINT8) == 1 and back:Handle(nil, V.UINT8) == 2)
local readCells = back:GetStream()
assert(bridge.typename(readCells) == "NetStreamOut")
assert(readCells:Handle(0) == 5 and readCells:Handle("") == "x\0")
assert(back.ReadPos == 22, "the message follows the stream's reads")
back:ResetStream()
assert(back:GetStream():Handle(nil, V.INT16) == 9 and back.Size == 0)

-- Nested writes past the message's room grow the shared bytes; the message keeps them all.
local large = NetMsgSerializerIn.New()
large:Handle(7)
local many = large:GetStream()
for k = 1, 3000 do many:Handle(k) end
assert(large.WritePos == 4 + 4 + 3000 * 8 and large.Capacity > 10240)
local largeOut = NetMsgSerializerOut.New(large:ToByteArray())
assert(largeOut:Handle(0) == 7)
local manyOut = largeOut:GetStream()
assert(manyOut.StreamSize == 4 + 3000 * 8)
for k = 1, 3000 do assert(manyOut:Handle(0) == k) end
assert(largeOut.Size == 0)

-- Rpc streams: a stream appended as it is, read back into a new NetStreamOut.
local rpc = NetStreamIn.New()
rpc:Handle("go")
local carrier = NetMsgSerializerIn.New()
carrier:WriteRpcStreamAlign4B(rpc)
local got = NetMsgSerializerOut.New(carrier:ToByteArray()):ReadRpcStreamAlign4B()
assert(bridge.typename(got) == "NetStreamOut")
got:SkipHeader()
assert(got:Handle("") == "go\0")
return function() return true end
