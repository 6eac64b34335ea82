-- The binary formats as the scripts see them: the same byte vectors through the bound
-- classes, the blob functions and BitOp32, with the texts of the errors that reach Lua.
local V = NetVariant

local function hex(s)
    return (s:gsub(".", function(c) return string.format("%02X ", c:byte()) end))
end
local function eq(actual, expected, what)
    if actual ~= expected then
        if type(actual) == "string" and type(expected) == "string" then
            error(what .. ": got " .. hex(actual) .. "expected " .. hex(expected), 2)
        end
        error(what .. ": got " .. tostring(actual) .. ", expected " .. tostring(expected), 2)
    end
end
local function fails(f, message, what)
    local ok, err = pcall(f)
    if ok then error(what .. ": no error", 2) end
    if tostring(err):find(message, 1, true) ~= 1 then error(what .. ": " .. tostring(err), 2) end
end
local function cell(write)  -- the bytes a fresh stream writer appends after its header
    local s = NetStreamIn.New()
    write(s)
    return s:ToByteArray():sub(5)
end

-- memory buffer
local b = TBinaryData.New()
eq(b.Capacity, 10240, "TBinaryData capacity")
eq(TMemoryBufferEx.New().Capacity, 10240, "TMemoryBufferEx capacity")
eq(TMemoryBufferEx.New(-1).Capacity, 1024, "initSize -1")
b:WriteInt(1) b:WriteShort(-2)
eq(b:ToByteArray(), "\1\0\0\0\254\255", "WriteInt, WriteShort")
local writes = {
    { function(t) return t:WriteString("ab") end, "\4\0a\0b\0", 4 },
    { function(t) return t:WriteStringUtf8("ab") end, "\2\0ab", 2 },
    { function(t) return t:WriteStringGBK("中") end, "\2\0\214\208", 2 },
    { function(t) return t:WriteString("ab", 4) end, "a\0b\0\0\0\0\0", 8 },
    { function(t) return t:WriteStringUtf8("abc", 2) end, "ab", 2 },
    { function(t) return t:WriteString(nil) end, "", 0 },
    { function(t) return t:WriteString(nil, 3) end, "\0\0\0\0\0\0", 6 },
}
for i, w in ipairs(writes) do
    local t = TBinaryData.New()
    eq(w[1](t), w[3], "text write " .. i .. " result")
    eq(t:ToByteArray(), w[2], "text write " .. i)
end
local fixed = TBinaryData.New() fixed:WriteString("ab", 4)
eq(fixed:ReadString(4), "ab\0\0", "ReadString(4)")
local until0 = TBinaryData.New() until0:Write("ab\0c")
eq(until0:ReadToBuffUntil(0):ToByteArray(), "ab\0", "ReadToBuffUntil")
eq(until0.ReadPos, 3, "ReadToBuffUntil position")
eq(until0:IsEmpty(), true, "IsEmpty with unread bytes")
until0:ReadByte()
eq(until0:IsEmpty(), false, "IsEmpty with nothing unread")
local grow = TMemoryBufferEx.New(0) grow:WriteByte(1)
eq(grow.Capacity, 1024, "growth from 0")
local measure = TBinaryData.New()
measure:GetSizeBegin() measure:WriteInt(1) measure:WriteStringUtf8("hello")
eq(measure:GetSizeEnd(), 11, "size measuring")
eq(measure.WritePos, 0, "size measuring writes nothing")
fails(function() TBinaryData.New():ReadByte() end, "Buffer Error: ReadByte: readPos great than writePos", "ReadByte")
fails(function() TBinaryData.New():ReadInt() end, "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos", "ReadInt")

-- stream writer cells
eq(NetStreamIn.New():ToByteArray(), "\4\0\4\0", "new stream")
local five = NetStreamIn.New() five:Handle(5)
eq(five:ToByteArray(), "\12\0\12\0\17\0\0\0\5\0\0\0", "int 5")
eq(five.StreamSize, 12, "StreamSize")
local cells = {
    { function(s) s:Handle(5, V.INT64) end, "\13\5\0\0" },
    { function(s) s:Handle(-1, V.INT64) end, "\13\255\255\255" },
    { function(s) s:Handle(8388608, V.INT64) end, "\27\0\0\128\0\0\0\0" },
    { function(s) s:Handle("36028797018963968", V.INT64) end, "\33\0\8\0\0\0\0\0\0\0\128\0" },
    { function(s) s:Handle(16777215, V.UINT64) end, "\12\255\255\255" },
    { function(s) s:Handle(16777216, V.UINT64) end, "\26\0\0\0\1\0\0\0" },
    { function(s) s:Handle("ab") end, "\65\0\3\0ab\0\0" },
    { function(s) s:Handle("") end, "\65\0\1\0\0\0\0\0" },
    { function(s) s:Handle("\1\2\3\4\5", V.UINT8) end, "\64\0\5\0\1\2\3\4\5\0\0\0" },
    { function(s) s:Handle({ 1, 2 }, V.INT16) end, "\2\0\9\0\1\0\9\0\2\0" },
    { function(s) s:Handle(true) end, "\8\0\1\0" },
    { function(s) s:Handle(1, V.DOUBLE) end, "\34\0\8\0\0\0\0\0\0\0\240\63" },
    { function(s) s:HandleNull() end, "\1\0\0\0" },
    { function(s) s:HandleRpcOP(7) end, "\31\0\4\0\7\0\0\0" },
    { function(s) s:Handle({ type = 66, obj = "中" }) end, "\65\0\3\0\214\208\0\0" },
    { function(s) s:WriteStringAlign4B("ab", 0) end, "\3\0ab\0\0" },
}
for i, c in ipairs(cells) do eq(cell(c[1]), c[2], "cell " .. i) end
fails(function() NetStreamIn.New():GetStream() end, "Don't call GetStream in NetStreamIn;", "GetStream")
fails(function() NetStreamIn.New():WriteStringAlign4B("ab", 4) end, "错误的类型, 与string不匹配", "encoding 4")
fails(function() NetStreamIn.New():Handle(print) end, "invalid arguments to method: NetStreamIn.Handle", "no overload")

-- stream reader
local w = NetStreamIn.New()
w:Handle(5) w:Handle(-8388609, V.INT64) w:Handle("ab") w:Handle("72057594037927935", V.UINT64)
local r = NetStreamOut.New(w:ToByteArray())
r:SkipHeader()
eq(r.StreamSize, w.WritePos, "header size")
eq(r:Handle(0), 5, "int back")
eq(r:Handle(0, V.INT64), -8388609, "long back")
eq(r:Handle(""), "ab\0", "text back with its terminator")
eq(r:Handle(0, V.UINT64), "72057594037927935", "56-bit ulong back")
local skips = {
    { "\1\0\0\0", 4 }, { "\34\0\8\0\0\0\0\0\0\0\240\63", 12 }, { "\64\0\5\0\1\2\3\4\5\0\0\0", 12 }, { "\4\0\0\0", 1 },
}
for i, c in ipairs(skips) do
    local s = NetStreamOut.New(c[1])
    s:SkipVariant()
    eq(s.ReadPos, c[2], "SkipVariant " .. i)
end
local typeNine = NetStreamOut.New("\9\0\5\0")
eq(typeNine:Handle(42), 42, "int reader over a type 9 cell")
eq(typeNine.ReadPos, 1, "int reader over a type 9 cell consumes its type byte")
local null = NetStreamOut.New("\1\0\0\0\17\0\0\0\6\0\0\0")
local v = null:Handle({})
eq(v.type, 1, "variant type")
eq(null:Handle(0), 6, "cell after a null variant")

-- messages
local plain = NetSerializerIn.New()
plain:Handle(5) plain:Handle({ 1, 2 }, V.INT16)
eq(plain:ToByteArray(), "\5\0\0\0\2\0\1\0\2\0", "plain int and short array")
eq(plain:GetStream(), nil, "plain GetStream")
local msg = NetMsgSerializerIn.New()
msg:Handle(0xAA, V.UINT8) msg:Handle(0xBB, V.UINT8)
msg:GetStream():Handle(5)
eq(msg:ToByteArray(), "\170\187\12\0\12\0\17\0\0\0\5\0\0\0", "message with a nested stream")
eq(msg.WritePos, 14, "message write position")
local mr = NetMsgSerializerOut.New(msg:ToByteArray())
eq(mr:Handle(nil, V.UINT8), 0xAA, "message byte")
eq(mr:Handle(nil, V.UINT8), 0xBB, "message byte")
eq(mr:GetStream():Handle(0), 5, "nested cell")
eq(mr.ReadPos, 14, "message follows the nested stream")

-- table blobs and BitOp32
eq(table.toblob({ [1] = "ab" }):ToByteArray(), "\65\1ab", "blob example")
eq(table.loadblob("\71\1\7\2")[2], false, "blob booleans")
eq(table.toblob({ NetStreamIn.New() }):ToByteArray(), "\9\1\4\4\0\4\0", "a stream is a byte buffer value")
local kept = TBinaryData.New() kept:Write("\3\1\5\74\3\2\6")
eq(table.loadblob(kept)[1], 5, "loadblob of a buffer")
eq(kept:ToByteArray(), "\3\2\6", "bytes after a top-level end marker stay unread")
fails(function() table.toblob() end, "lua_TblSaveToBlob: 参数个数错误.", "toblob arity")
eq(BitOp32.And(-1, 255), 255, "And")
eq(BitOp32.And(4294967295, -1), 2147483647, "saturation")
eq(BitOp32.LShift(1, 32), 1, "shift modulo 32")
local none, message = BitOp32.And(1)
eq(none, nil, "bad call result")
eq(message, "lua_BitAnd:参数数量错误", "bad call message")

return function() return true end
