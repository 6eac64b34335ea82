-- Texts in the three encodings: prefixed and fixed-width forms, null texts, char[] as
-- tables of UTF-16 code units, and the byte counts the reads return.
local function hex(bytes)
    return (bytes:gsub(".", function(c) return string.format("%02X ", c:byte()) end):gsub(" $", ""))
end
local zhong = "\228\184\173"  -- U+4E2D in UTF-8; D6 D0 in GBK

-- {encoding suffix, text, bytes written, result}
local prefixed = {
    { "", "ab", "04 00 61 00 62 00", 4 },
    { "Utf8", "ab", "02 00 61 62", 2 },
    { "GBK", "ab", "02 00 61 62", 2 },
    { "", zhong, "02 00 2D 4E", 2 },
    { "Utf8", zhong, "03 00 E4 B8 AD", 3 },
    { "GBK", zhong, "02 00 D6 D0", 2 },
    { "Utf8", "", "00 00", 0 },
    { "", "a\0b", "06 00 61 00 00 00 62 00", 6 },
}
for _, case in ipairs(prefixed) do
    local enc, text, bytes, result = case[1], case[2], case[3], case[4]
    local b = TBinaryData.New()
    assert(b["WriteString" .. enc](b, text) == result)
    assert(hex(b:ToByteArray()) == bytes, enc .. ": " .. hex(b:ToByteArray()))
    local back, size = b["ReadString" .. enc](b)
    assert(back == text and size == result and b.Size == 0)
end

-- Fixed widths: cut or zero-padded, never trimmed on reading.
local fixed = {
    { "", "ab", 4, "61 00 62 00 00 00 00 00", 8, "ab\0\0" },
    { "Utf8", "abc", 2, "61 62", 2, "ab" },
    { "GBK", zhong .. "x", 2, "D6 D0", 2, zhong },
    { "Utf8", nil, 3, "00 00 00", 3, "\0\0\0" },
    { "", nil, 3, "00 00 00 00 00 00", 6, "\0\0\0" },
}
for _, case in ipairs(fixed) do
    local enc, text, width, bytes, result, back = case[1], case[2], case[3], case[4], case[5], case[6]
    local b = TBinaryData.New()
    assert(b["WriteString" .. enc](b, text, width) == result)
    assert(hex(b:ToByteArray()) == bytes, enc .. ": " .. hex(b:ToByteArray()))
    assert(b["ReadString" .. enc](b, width) == back)
end

-- A null text writes nothing at all in the prefixed forms.
local n = TBinaryData.New()
assert(n:WriteString(nil) == 0 and n:WriteStringUtf8(nil) == 0 and n:WriteStringGBK(nil) == 0 and n.Size == 0)

-- char[]: tables of UTF-16 code units, in and out, in every encoding.
local units = { 0x61, 0x4E2D }
for _, enc in ipairs({ "", "Utf8", "GBK" }) do
    local b = TBinaryData.New()
    local written = b["WriteString" .. enc](b, units)
    local back, size = b["ReadChars" .. enc](b)
    assert(size == written and #back == 2 and back[1] == 0x61 and back[2] == 0x4E2D, enc)
    b["WriteString" .. enc](b, units, 8)
    local wide = b["ReadChars" .. enc](b, 8)
    assert(wide[1] == 0x61 and wide[2] == 0x4E2D and wide[#wide] == 0, enc)
end
local astral = TBinaryData.New()
astral:WriteStringUtf8("\240\159\152\128")  -- U+1F600: two code units
local surrogates = astral:ReadCharsUtf8()
assert(#surrogates == 2 and surrogates[1] == 0xD83D and surrogates[2] == 0xDE00)

-- A text read that runs out fails with the body's message; the prefix read with its own.
local short = TBinaryData.New()
short:WriteShort(10)
short:WriteByte(0x61)
local ok, err = pcall(short.ReadString, short)
assert(not ok and err == "Buffer Error: Read: readPos + readSize great than writePos", err)
ok, err = pcall(TBinaryData.New().ReadStringGBK, TBinaryData.New())
assert(not ok and err == "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos", err)
ok, err = pcall(short.WriteString, short, { 0x61, 70000 })
assert(not ok and err:find("UTF-16 code units", 1, true), err)
ok, err = pcall(short.WriteStringUtf8, short, string.rep("x", 40000))
assert(not ok and err == "Buffer Error: WriteString: text longer than 32767 bytes", err)
return function() return true end
