#pragma once
// Puts LuaJIT 2.1 bytecode dumps into a canonical form: the hash part of every constant
// table is written in the byte order of its encoded keys. Nothing else changes, lengths
// included, and a table's contents do not depend on the order its keys were stored in.
// The dump layout (lj_bcdump.h):
//   header: ESC 'L' 'J' version flags:U [name-length:U name]  (name unless stripped)
//   prototypes: length:U data, ending with a zero length
//   data: flags numparams framesize numuv (bytes) numkgc:U numkn:U numbc:U
//         [debuglen:U [firstline:U numline:U]]  (unless stripped)
//         instructions (numbc × 4 bytes) upvalues (numuv × 2 bytes) kgc × numkgc knum × numkn debug
//   kgc: type:U  0 child, 1 table, 2/3 int64/uint64 (lo:U hi:U), 4 complex (4 × U), ≥5 text of type-5 bytes
//   table: narray:U nhash:U, narray values, nhash key-value pairs
//   table value: type:U  0 nil, 1 false, 2 true, 3 int:U, 4 number (lo:U hi:U), ≥5 text of type-5 bytes
#include <string>

namespace pack {

// False (with `error`) when the bytes are not a dump this reader understands.
bool canonicalizeBytecode(std::string& dump, std::string& error);

}  // namespace pack
