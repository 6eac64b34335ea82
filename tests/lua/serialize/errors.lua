-- Every error a script can meet through the serialization classes, with its exact text,
-- and the overload errors of the Lua forms.
local V = NetVariant

local function filled(bytes)
    local b = TBinaryData.New()
    b:Write(bytes)
    return b
end
local function reader(bytes)
    local r = NetStreamOut.New(bytes)
    return r
end
local big = {}
for k = 1, 40000 do big[k] = 0 end

-- {what, function, the exact message}
local cases = {
    -- buffer reads and positions
    { "ReadSByte", function() TBinaryData.New():ReadSByte() end, "Buffer Error: ReadSByte: readPos great than writePos" },
    { "ReadByte", function() TBinaryData.New():ReadByte() end, "Buffer Error: ReadByte: readPos great than writePos" },
    { "ReadToBuffUntil", function() filled("ab"):ReadToBuffUntil(0) end, "Buffer Error: ReadByte: readPos great than writePos" },
    { "ReadPos set", function() filled("ab").ReadPos = 3 end, "Buffer Error: ReadPos set: value great than writePos" },
    { "ReadPos negative", function() filled("ab").ReadPos = -1 end, "Buffer Error: ReadPos set: value less than 0" },
    { "Read", function() filled("ab"):Read(3) end, "Buffer Error: Read: readPos + readSize great than writePos" },
    { "Read negative", function() filled("ab"):Read(-1) end, "Buffer Error: Read: readSize less than 0" },
    { "Read into", function() filled("abc"):Read("xy", 1, 3) end, "Buffer Error: Read: outOffset + readSize outside the destination array" },
    { "ReadToBuff", function() filled("ab"):ReadToBuff(3) end, "Buffer Error: Read: readPos + readSize great than writePos" },
    { "ToByteArray", function() filled("ab"):ToByteArray(3) end, "Buffer Error: Read: readPos + readSize great than writePos" },
    { "text body", function() filled("\5\0ab"):ReadStringUtf8() end, "Buffer Error: Read: readPos + readSize great than writePos" },
    { "ReadInt", function() filled("abc"):ReadInt() end, "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos" },
    { "ReadDouble", function() TBinaryData.New():ReadDouble() end, "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos" },
    { "text prefix", function() filled("a"):ReadString() end, "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos" },
    -- buffer writes and construction
    { "initSize", function() TMemoryBufferEx.New(-5) end, "Buffer Error: initSize less than 0" },
    { "adopt range", function() TMemoryBufferEx.New("ab", 1, 5) end, "Buffer Error: TMemoryBufferEx: dataOffset + dataSize outside the array" },
    { "Reset range", function() TBinaryData.New():Reset("ab", 1, 5) end, "Buffer Error: Reset: dataOffset + dataSize outside the array" },
    { "Write range", function() TBinaryData.New():Write("ab", 1, 5) end, "Buffer Error: Write: srcOff + writeSize outside the source array" },
    { "Fill negative", function() TBinaryData.New():Fill(0, -1) end, "Buffer Error: Write: writeSize less than 0" },
    { "WriteBytes", function() TBinaryData.New():WriteBytes(1, 5) end, "Buffer Error: WriteBytes: writeCount outside 0 to 4" },
    { "destStrLen", function() TBinaryData.New():WriteString("a", 20000) end, "Buffer Error: WriteString: destStrLen outside 0 to 16383" },
    { "failed growth", function() filled("a"):Reserve(2147483647) end, "std::bad_alloc" },
    -- stream reads past the data
    { "stream type byte", function() reader(""):Handle(0) end, "Buffer Error: ReadByte: readPos great than writePos" },
    { "stream int body", function() reader("\17\0\0\0\1"):Handle(0) end, "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos" },
    { "stream bytes body", function() reader("\64\0\9\0\1"):Handle(nil, TBinaryData) end, "Buffer Error: Read: readPos + readSize great than writePos" },
    { "stream Skip", function() reader("\1"):Skip(2) end, "Buffer Error: ReadPos set: value great than writePos" },
    -- stream operations that do not exist or refuse their input
    { "text strLen", function() NetStreamIn.New():Handle("ab", 3) end, "Not implemented." },
    { "char[] strLen", function() NetStreamIn.New():Handle({ 0x61 }, V.STRING, 2) end, "Not implemented." },
    { "byte[] count", function() NetStreamIn.New():Handle("\1", V.UINT8, 1) end, "Not implemented." },
    { "read buffer count", function() reader(""):Handle(TBinaryData.New(), 2) end, "Not implemented." },
    { "read text strLen", function() reader(""):Handle("", 2) end, "Not implemented." },
    { "GetStream writer", function() NetStreamIn.New():GetStream() end, "Don't call GetStream in NetStreamIn;" },
    { "GetStream reader", function() reader(""):GetStream() end, "Don't call GetStream in NetStreamIn;" },
    { "Align4B encoding", function() NetStreamIn.New():WriteStringAlign4B("x", 9) end, "错误的类型, 与string不匹配" },
    { "Align4B decoding", function() reader("\2\0x\0"):ReadStringAlign4B(4) end, "错误的类型, 与string不匹配" },
    { "null text", function() NetStreamIn.New():Handle(nil, V.STRING) end, "Handle: a null text cannot be written" },
    { "null buffer", function() NetStreamIn.New():Handle(nil, TBinaryData) end, "Handle: a null TBinaryData cannot be written" },
    { "null stream", function() NetSerializerIn.New():Handle(nil, NetStream) end, "Handle: a null NetStream cannot be written" },
    { "null Align4B buffer", function() NetStreamIn.New():WriteBinaryAlign4B(nil) end, "WriteBinaryAlign4B: a null TBinaryData cannot be written" },
    { "null Align4B text", function() NetStreamIn.New():WriteStringAlign4B(nil, 0) end, "WriteStringAlign4B: a null text cannot be written" },
    { "variant bytes", function() NetStreamIn.New():Handle({ type = V.VT_POINTER }) end, "Handle: a variant of type 64 needs a byte array" },
    { "variant text", function() NetStreamIn.New():Handle({ type = V.VT_STRING }) end, "Handle: a variant of a text type needs a text" },
    { "long text", function() NetStreamIn.New():Handle(string.rep("x", 40000)) end, "Handle: text longer than 32767 bytes" },
    { "long array", function() NetSerializerIn.New():Handle(big, V.INT16) end, "Handle: array longer than 32767 elements" },
    { "plain count", function() NetSerializerOut.New("\3\0abc"):Handle(nil, TBinaryData, 2) end, "Handle: TBinaryData count differs from valCount" },
    -- overloads that do not fit
    { "WriteInt text", function() TBinaryData.New():WriteInt("x") end, "invalid arguments to method: TMemoryBufferEx.WriteInt" },
    { "ReadString text", function() TBinaryData.New():ReadString("x") end, "invalid arguments to method: TMemoryBufferEx.ReadString" },
    { "Read table", function() TBinaryData.New():Read({}) end, "invalid arguments to method: TMemoryBufferEx.Read" },
    { "New text", function() TBinaryData.New("x") end, "invalid arguments to method: TBinaryData.New" },
    { "no receiver", function() TMemoryBufferEx.ReadInt(5) end, "invalid arguments to method: TMemoryBufferEx.ReadInt" },
    { "Handle nothing", function() NetStreamIn.New():Handle() end, "invalid arguments to method: NetStreamIn.Handle" },
    { "Handle function", function() NetStreamIn.New():Handle(print) end, "invalid arguments to method: NetStreamIn.Handle" },
    { "Handle nil", function() NetStreamOut.New():Handle(nil) end, "invalid arguments to method: NetStreamOut.Handle" },
    { "Handle cell code", function() NetStreamIn.New():Handle(5, V.VT_INTEGER, 1) end, "invalid arguments to method: NetStreamIn.Handle" },
    { "Handle number count", function() NetStreamIn.New():Handle(5, 2) end, "invalid arguments to method: NetStreamIn.Handle" },
    { "Handle NULL code", function() NetStreamIn.New():Handle(5, V.NULL) end, "invalid arguments to method: NetStreamIn.Handle" },
    { "Handle sbyte array", function() NetStreamIn.New():Handle({ 1 }, V.INT8) end, "invalid arguments to method: NetStreamIn.Handle" },
    { "plain variant", function() NetSerializerIn.New():Handle({ type = 1 }) end, "invalid arguments to method: NetSerializerIn.Handle" },
    { "plain rpc op", function() NetMsgSerializerOut.New():Handle(0, V.RPCOP) end, "invalid arguments to method: NetSerializerOut.Handle" },
    { "foreign object", function() NetStreamIn.New():Handle(TMemoryBufferEx.New()) end, "invalid arguments to method: NetStreamIn.Handle" },
    -- values that Lua numbers cannot carry to the kind
    { "byte range", function() TBinaryData.New():WriteByte(256) end, "bad argument: expected byte (an integer from -128 to 255), got 256" },
    { "fraction", function() TBinaryData.New():WriteInt(1.5) end, "bad argument: expected int (an integer from -2147483648 to 4294967295), got 1.5" },
    { "inexact long", function() TBinaryData.New():WriteInt64(2 ^ 53) end,
      "bad argument: expected long (an integer within +-9007199254740991, or a decimal string), got 9007199254740992" },
    { "ulong text", function() TBinaryData.New():WriteUInt64("12x") end,
      "bad argument: expected ulong (an integer within +-9007199254740991, or a decimal string), got '12x'" },
    { "ulong overflow", function() TBinaryData.New():WriteUInt64("18446744073709551616") end,
      "bad argument: expected ulong (an integer within +-9007199254740991, or a decimal string), got '18446744073709551616'" },
    { "bare number", function() NetStreamIn.New():Handle(2 ^ 31) end, "bad argument: expected an integer from -2147483648 to 2147483647, got 2147483648" },
    { "missing value", function() NetStreamIn.New():Handle(nil, V.INT32) end, "bad argument: expected a number, got nil" },
    { "position fraction", function() TBinaryData.New().ReadPos = 0.5 end, "bad argument: expected an integer from -2147483648 to 2147483647, got 0.5" },
    { "read-only", function() TBinaryData.New().Size = 3 end, "field or property Size of TBinaryData cannot be set" },
}
-- The binder's own errors carry the script position in front ("errors.lua:70: ...") and,
-- for arguments no overload takes, the given and the accepted forms on the lines after.
local function matches(err, expected)
    if err == expected or type(err) ~= "string" then return err == expected end
    local text = err:match("^[^\n]-:%d+: (.*)$")
    return text == expected or (text ~= nil and text:sub(1, #expected + 1) == expected .. "\n")
end
for _, case in ipairs(cases) do
    local ok, err = pcall(case[2])
    assert(not ok, case[1] .. " did not fail")
    assert(matches(err, case[3]), case[1] .. ": " .. tostring(err))
end

-- A failed read moves nothing; a failed growth keeps the buffer as it was.
local b = filled("abc")
pcall(b.ReadInt, b)
assert(b.ReadPos == 0 and b.Size == 3)
pcall(b.Reserve, b, 2147483647)
assert(b.Capacity == 10240 and b:ToByteArray() == "abc")

-- Not errors: a text reader meeting another cell logs and keeps its target; an integer
-- reader meeting an unknown type keeps its target.
local w = NetStreamIn.New()
w:Handle(7)
local r = NetStreamOut.New(w:ToByteArray())
r:SkipHeader()
assert(r:Handle("kept") == "kept" and r.ReadPos == 6)
local unknown = NetStreamOut.New("\99\0\0\0")
assert(unknown:Handle(5) == 5 and unknown.ReadPos == 1)
return function() return true end
