#pragma once
// The four codecs of the host. GBK and UTF-8 convert through glibc's iconv; UTF-16LE is
// the texts' own form and only copies; ASCII keeps 7-bit characters.
//
// Replacements: GBK and ASCII write '?' for a character they cannot hold and decode an
// invalid byte as '?'; UTF-8 uses U+FFFD both ways (a lone surrogate encodes as EF BF BD).
// A truncated multi-byte sequence at the end of the input becomes one replacement.
#include "serialize/text/TextCodec.h"

namespace serialize::codecs {

const TextCodec& Utf8();
const TextCodec& Gbk();
const TextCodec& Utf16Le();
const TextCodec& Ascii();

}  // namespace serialize::codecs
