-- Table blobs are full TBinaryData objects: the bound methods work on them, and they
-- travel through streams and messages and load back.
local V = NetVariant
local source = { 1, "two", nested = { flag = true, pi = 3.5 }, [300] = -7 }

local function same(a, b)
    assert(a[1] == b[1] and a[2] == b[2] and a[300] == b[300], "plain pairs")
    assert(a.nested.flag == b.nested.flag and a.nested.pi == b.nested.pi, "nested pairs")
end

local blob = table.toblob(source, true)
assert(bridge.typename(blob) == "TBinaryData" and blob:IsEmpty() and blob.Size > 0)

-- Bytes out and in: a copy of the blob's bytes loads from a string and from a new buffer.
local bytes = blob:ToByteArray()
same(table.loadblob(bytes), source)
local copy = TBinaryData.New()
copy:Write(bytes)
same(table.loadblob(copy), source)
assert(copy.Size == 0, "loadblob consumes the buffer")

-- Through a stream, as a byte cell and as an Align4B run.
local s = NetStreamIn.New()
s:Handle(blob)
s:WriteBinaryAlign4B(blob)
local r = NetStreamOut.New(s:ToByteArray())
r:SkipHeader()
same(table.loadblob(r:Handle(nil, TBinaryData)), source)
same(table.loadblob(r:ReadBinaryAlign4B()), source)

-- Through a message, plain and inside its nested stream.
local m = NetMsgSerializerIn.New()
m:Handle(blob)
m:GetStream():Handle(blob)
local mr = NetMsgSerializerOut.New(m:ToByteArray())
same(table.loadblob(mr:Handle(nil, TBinaryData)), source)
same(table.loadblob(mr:GetStream():Handle(nil, TBinaryData)), source)

-- A blob read into a buffer the script keeps, then stored inside another blob.
local keep = TBinaryData.New()
local again = NetStreamOut.New(s:ToByteArray())
again:SkipHeader()
again:Handle(keep)
local outer = table.loadblob(table.toblob({ inner = keep }, true))
same(table.loadblob(outer.inner), source)

-- The shared blob buffer is a TBinaryData too, reused by the next toblob.
local shared = table.toblob({ x = 1 })
shared:WriteByte(0x4A)  -- an end marker: what follows stays unread
shared:WriteByte(5)
assert(table.loadblob(shared).x == 1 and shared.Size == 1 and shared:ReadByte() == 5)
assert(rawequal(table.toblob({ y = 2 }), shared))
return function() return true end
