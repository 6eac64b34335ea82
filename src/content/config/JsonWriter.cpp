/*
 * Walks a schema's fields in order and emits a key and a value for each, reading the record
 * through the descriptors' accessors. Record lists recurse into writeObject with the element's
 * schema, so one function covers any nesting. The output gathers in a memory buffer that
 * writeRecord copies into the returned string.
 */
#include "content/config/JsonWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace content::json {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(Writer& w, const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }

// Only texts and lists can be empty. A number, flag or enumeration is written even when marked
// omitWhenEmpty, so a 0 is not lost.
bool isEmpty(const FieldDescriptor& f, const void* record) {
    const void* at = f.constAddress(record);
    switch (f.kind) {
        case FieldKind::String: return static_cast<const std::string*>(at)->empty();
        case FieldKind::StringList: return static_cast<const std::vector<std::string>*>(at)->empty();
        case FieldKind::Int32List: return static_cast<const std::vector<int32_t>*>(at)->empty();
        case FieldKind::RecordList: return f.listSize(at) == 0;
        default: return false;
    }
}

void writeObject(Writer& w, const RecordSchema& schema, const void* record) {
    w.StartObject();
    for (const FieldDescriptor& f : schema.fields) {
        // The reader's Key steps over one such gap without a search.
        if (f.omitWhenEmpty && isEmpty(f, record)) continue;
        w.Key(f.name.data(), static_cast<rapidjson::SizeType>(f.name.size()));
        // Enumerations are read through getEnum instead, and their case never touches the null
        // pointer.
        const void* at = f.kind == FieldKind::Enum32 ? nullptr : f.constAddress(record);
        switch (f.kind) {
            case FieldKind::String: writeString(w, *static_cast<const std::string*>(at)); break;
            case FieldKind::Bool: w.Bool(*static_cast<const bool*>(at)); break;
            case FieldKind::Int32: w.Int(*static_cast<const int32_t*>(at)); break;
            case FieldKind::Enum32: w.Int(f.getEnum(record)); break;
            case FieldKind::UInt8: w.Uint(*static_cast<const uint8_t*>(at)); break;
            case FieldKind::Int64: w.Int64(*static_cast<const int64_t*>(at)); break;
            case FieldKind::UInt64: w.Uint64(*static_cast<const uint64_t*>(at)); break;
            case FieldKind::Int32List:
                w.StartArray();
                for (int32_t v : *static_cast<const std::vector<int32_t>*>(at)) w.Int(v);
                w.EndArray();
                break;
            case FieldKind::StringList:
                w.StartArray();
                for (const auto& s : *static_cast<const std::vector<std::string>*>(at)) writeString(w, s);
                w.EndArray();
                break;
            case FieldKind::RecordList: {
                const RecordSchema& element = f.elementSchema();
                w.StartArray();
                for (size_t i = 0, n = f.listSize(at); i < n; ++i) {
                    const void* item = f.listAt(at, i);
                    // A list of shared pointers may hold an empty one, for which listAt returns
                    // null. Recursing would compute field addresses from that null, so a JSON null
                    // takes the element's place.
                    if (item) {
                        writeObject(w, element, item);
                    } else {
                        w.Null();
                    }
                }
                w.EndArray();
                break;
            }
        }
    }
    w.EndObject();
}

}  // namespace

// The size is passed explicitly, and the copy is made before the buffer goes out of scope.
std::string writeRecord(const RecordSchema& schema, const void* record) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeObject(writer, schema, record);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace content::json
