#pragma once
// Whole-file reads and crash-safe replacement of files, without exceptions.
#include <string>
#include <string_view>

namespace content {

enum class ReadResult { Read, Missing, Failed };

// Reads the whole file at `path` into `out`. `error` says why on Failed.
ReadResult readWholeFile(const std::string& path, std::string& out, std::string& error);

// Replaces the file at `path` with `bytes` so that a crash leaves either the old or the new
// file: the bytes go to a temporary file beside it, are flushed to the disk, and the
// temporary file is renamed over `path`. Creates missing parent directories.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace content
