-- The stream serializers from Lua: Handle by argument type and by NetVariant kind, the
-- cell layouts, reading back, nested streams, variants and the Align4B forms.
local function hex(bytes)
    return (bytes:gsub(".", function(c) return string.format("%02X ", c:byte()) end):gsub(" $", ""))
end
local V = NetVariant

-- The bytes one Handle appends after the 4-byte header.
local function cell(value, kind, count)
    local w = NetStreamIn.New()
    local returned = w:Handle(value, kind, count)
    assert(rawequal(returned, value), "a writer returns the value it wrote")
    return hex(w:ToByteArray():sub(5)), w
end

local w = NetStreamIn.New()
assert(hex(w:ToByteArray()) == "04 00 04 00")
w:Handle(5)
assert(hex(w:ToByteArray()) == "0C 00 0C 00 11 00 00 00 05 00 00 00" and w.StreamSize == 12 and w.StreamMaxSize == 12)
assert(w.OnWritePosChange == nil, "the header keeper is the host's own handler")

-- {value, kind, cell bytes, value read back (when it differs)}
local cells = {
    { 5, nil, "11 00 00 00 05 00 00 00" },
    { true, nil, "08 00 01 00" },
    { false, nil, "08 00 00 00" },
    { -1, V.INT8, "09 00 FF FF" },
    { 200, V.UINT8, "08 00 C8 00" },
    { -2, V.INT16, "09 00 FE FF" },
    { 65535, V.UINT16, "08 00 FF FF" },
    { 7, V.UINT32, "10 00 00 00 07 00 00 00" },
    { 5, V.INT64, "0D 05 00 00" },
    { -1, V.INT64, "0D FF FF FF" },
    { 8388608, V.INT64, "1B 00 00 80 00 00 00 00" },
    { "36028797018963968", V.INT64, "21 00 08 00 00 00 00 00 00 00 80 00" },
    { "-36028797018963969", V.INT64, "21 00 08 00 FF FF FF FF FF FF 7F FF" },
    { "-36028797018963968", V.INT64, "1B 00 00 00 00 00 00 80" },
    { 16777215, V.UINT64, "0C FF FF FF" },
    { 16777216, V.UINT64, "1A 00 00 00 01 00 00 00" },
    { "72057594037927936", V.UINT64, "20 00 08 00 00 00 00 00 00 00 00 01" },
    { "18446744073709551615", V.UINT64, "20 00 08 00 FF FF FF FF FF FF FF FF" },
    { 1.5, V.FLOAT, "12 00 00 00 00 00 C0 3F" },
    { 0.25, V.DOUBLE, "22 00 08 00 00 00 00 00 00 00 D0 3F" },
    { 9, V.RPCOP, "1F 00 04 00 09 00 00 00" },
    { "ab", nil, "41 00 03 00 61 62 00 00", "ab\0" },
    { "", V.STRING, "41 00 01 00 00 00 00 00", "\0" },
    { "\228\184\173", nil, "41 00 03 00 D6 D0 00 00", "\228\184\173\0" },
    { "\1\2\3\4\5", V.UINT8, "40 00 05 00 01 02 03 04 05 00 00 00" },
    { { 1, 2 }, V.INT16, "02 00 09 00 01 00 09 00 02 00" },
    { { 1, "4294967296" }, V.UINT64, "02 00 0C 01 00 00 1A 00 00 00 00 01 00 00" },
    { { 0.5 }, V.DOUBLE, "01 00 22 00 08 00 00 00 00 00 00 00 E0 3F" },
    { { 7, 8 }, V.INT32, "11 00 00 00 07 00 00 00 11 00 00 00 08 00 00 00", nil, 2 },
    { { 0x61 }, V.STRING, "41 00 02 00 61 00 00 00", { 0x61, 0 } },
}
for i, case in ipairs(cells) do
    local value, kind, bytes, back, count = case[1], case[2], case[3], case[4], case[5]
    local got, writer = cell(value, kind, count)
    assert(got == bytes, "case " .. i .. ": " .. got)
    -- Read back from the writer's bytes with the same call shape and a nil target
    -- (a table target for arrays, a string for byte arrays).
    local r = NetStreamOut.New(writer:ToByteArray())
    r:SkipHeader()
    local target = nil
    if type(value) == "table" then target = {} elseif kind == V.UINT8 and type(value) == "string" then target = "" end
    if kind == nil then
        local placeholders = { boolean = false, number = 0, string = "" }
        target = placeholders[type(value)]
    end
    local read = r:Handle(target, kind, count)
    if back == nil then back = value end
    if type(back) == "table" then
        assert(#read == #back, "case " .. i)
        for k = 1, #back do assert(read[k] == back[k] or tostring(read[k]) == tostring(back[k]), "case " .. i .. " [" .. k .. "]") end
    else
        assert(read == back, "case " .. i .. " read back as " .. tostring(read))
    end
    assert(r.Size == 0, "case " .. i .. " leaves " .. r.Size)
end

-- 64-bit reads: numbers while exact, decimal strings beyond.
local big = NetStreamIn.New()
big:WriteLong("-9223372036854775808")
big:WriteULong(12)
big:Handle("9007199254740992", V.INT64)
local bigOut = NetStreamOut.New()
bigOut:Reset(big)
bigOut:SkipHeader()
assert(bigOut:ReadLong() == "-9223372036854775808" and bigOut:ReadULong() == 12)
assert(bigOut:Handle(nil, V.INT64) == "9007199254740992")

-- A reader meeting another cell kind leaves the target alone and steps one byte.
local mixed = NetStreamIn.New()
mixed:Handle(3, V.INT16)
local mixedOut = NetStreamOut.New(mixed:ToByteArray())
mixedOut:SkipHeader()
assert(mixedOut:Handle(42) == 42 and mixedOut.ReadPos == 5)

-- One Lua Serialize serves both directions.
local function serialize(ar, rec)
    rec.id = ar:Handle(rec.id, V.INT32)
    rec.name = ar:Handle(rec.name, V.STRING)
    rec.alive = ar:Handle(rec.alive or false)
    rec.scores = ar:Handle(rec.scores or {}, V.FLOAT)
    rec.uid = ar:Handle(rec.uid, V.UINT64)
    return rec
end
local out = NetStreamIn.New()
serialize(out, { id = -3, name = "hero", alive = true, scores = { 1.5, 2 }, uid = "18446744073709551615" })
local back = NetStreamOut.New(out:ToByteArray())
back:SkipHeader()
local rec = serialize(back, {})
assert(rec.id == -3 and rec.name == "hero\0" and rec.alive == true and rec.scores[2] == 2)
assert(rec.uid == "18446744073709551615" and back.Size == 0)

-- Byte buffers: the unread bytes, the source does not move; the reader refills a target.
local data = TBinaryData.New()
data:WriteInt(0x04030201)
data:ReadByte()
local bytesCell = cell(data)
assert(bytesCell == "40 00 03 00 02 03 04 00" and data.Size == 3)
assert(cell(data, TBinaryData, 2) == "40 00 02 00 02 03 00 00")
local withBuffer = NetStreamIn.New()
withBuffer:Handle(data)
local bufferOut = NetStreamOut.New(withBuffer:ToByteArray())
bufferOut:SkipHeader()
local target = TBinaryData.New()
target:WriteInt(99)
assert(rawequal(bufferOut:Handle(target), target) and target:ToByteArray() == "\2\3\4")

-- Nested streams: written whole (header included), read into a fresh NetStreamOut.
local inner = NetStreamIn.New()
inner:Handle(7)
inner:Handle("hi")
local outer = NetStreamIn.New()
outer:Handle(1)
outer:Handle(inner)
outer:Handle(2)
assert(hex(outer:ToByteArray():sub(13, 30)) == "40 00 14 00 14 00 11 00 00 00 07 00 00 00 41 00 03 00")
local outerOut = NetStreamOut.New(outer:ToByteArray())
outerOut:SkipHeader()
assert(outerOut:Handle(0) == 1)
local nested = outerOut:Handle(nil, NetStream)
assert(bridge.typename(nested) == "NetStreamOut" and nested.Size == 20)
assert(outerOut:Handle(0) == 2 and outerOut.Size == 0)
nested:SkipHeader()
assert(nested.StreamSize == 20 and nested:Handle(0) == 7 and nested:Handle("") == "hi\0")

-- Variants: {type, lVal, dbVal, obj}; a reader refills the given table.
local vin = NetStreamIn.New()
vin:Handle({ type = V.VT_NULL })
vin:Handle({ type = V.VT_I64_24, lVal = "-9223372036854775807" })
vin:Handle({ type = V.VT_DOUBLE, dbVal = 2.5 })
vin:Handle({ type = V.VT_POINTER, obj = "\9\8" })
vin:Handle({ type = V.VT_UTF8, obj = "z" })
vin:Handle({ type = V.VT_RPC_OP, lVal = 77 })
local vout = NetStreamOut.New(vin:ToByteArray())
vout:SkipHeader()
local v = {}
assert(rawequal(vout:Handle(v), v) and v.type == V.VT_NULL and vout.ReadPos == 8)
vout:Handle(v)
assert(v.type == V.VT_LARGINTEGER and v.lVal == "-9223372036854775807")
assert(vout:Handle({}).dbVal == 2.5)
local p = vout:Handle({})
assert(p.type == V.VT_POINTER and p.obj == "\9\8")
local s = vout:Handle({})
assert(s.type == V.VT_STRING and s.obj == "z\0")
local op = vout:Handle({})
assert(op.type == V.VT_RPC_OP and op.lVal == 77 and vout.Size == 0)

-- Skipping cells, null cells, Skip and the Align4B forms.
local sk = NetStreamIn.New()
sk:HandleNull()
sk:Handle(1, V.DOUBLE)
sk:SkipVariant()
sk:Skip(3)
assert(sk:HandleRpcOP(5) == 5)
sk:WriteBinaryAlign4B(data)
sk:WriteStringAlign4B("ok", 0)
sk:WriteStringAlign4B("\228\184\173", 1)
assert(hex(sk:ToByteArray():sub(36)) == "03 00 02 03 04 00 03 00 6F 6B 00 00 03 00 D6 D0 00 00")
local skOut = NetStreamOut.New(sk:ToByteArray())
skOut:SkipHeader()
skOut:SkipVariant()
skOut:SkipVariant()
assert(skOut.ReadPos == 20)
skOut:SkipVariant()
skOut:Skip(3)
assert(skOut:HandleRpcOP() == 5)
assert(skOut:ReadBinaryAlign4B():ToByteArray() == "\2\3\4")
assert(skOut:ReadStringAlign4B(0) == "ok\0" and skOut:ReadStringAlign4B(1) == "\228\184\173\0" and skOut.Size == 0)

-- Reset forms of the writer.
local first = NetStreamIn.New()
first:Handle(1)
local cont = NetStreamIn.New()
cont:ResetToContinue(first)
cont:Handle(true)
assert(hex(cont:ToByteArray()) == "10 00 10 00 11 00 00 00 01 00 00 00 08 00 01 00" and first.WritePos == 12)
cont:Reset()
assert(hex(cont:ToByteArray()) == "04 00 04 00")
cont.StreamSize = 1
assert(cont.StreamSize == 1)
return function() return true end
