#pragma once
// Writes a record as one compact JSON object, keys in declaration order, through its field
// table. Producers and readers of catalogue files rely on this exact form.
#include <string>

#include "content/config/JsonSchema.h"

namespace content::json {

std::string writeRecord(const RecordSchema& schema, const void* record);

}  // namespace content::json
