#pragma once
// Reads one JSON object into a record through its field table, in a single streaming pass
// (no document tree), so that catalogues of many thousand assets load fast and small.
//
// The convention: keys are the record's field names; missing keys keep the record's
// defaults; unknown keys are skipped whatever they hold; null leaves a field at its
// default; a key given twice keeps the later value. Anything else that does not fit the
// field's type is an error. The input is hostile: every failure is a message, nesting
// depth costs no native stack, and a NUL byte anywhere rejects the text.
#include <string>

#include "content/config/JsonSchema.h"

namespace content::json {

// Parses `text` in place (its bytes are overwritten) into `record`, which must be freshly
// constructed. On failure returns false with a one-line reason in `error`.
bool readRecord(std::string& text, const RecordSchema& schema, void* record, std::string& error);

}  // namespace content::json
