/*
 * Turns RapidJSON's parse events into writes to a record, guided by the record's field table. A
 * stack of frames mirrors the open containers, and its top frame decides where the next value
 * goes. A key selects a field in that frame; the value event after it checks kind and range and
 * stores through the descriptor, or opens a frame of its own. A handler method that returns false
 * stops the parser, and the message left in error_ then becomes the result of readRecord.
 */
#include "content/config/JsonReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstring>
#include <limits>

#include <fmt/format.h>

namespace content::json {
namespace {

// The phrases must read well after both "expected" and "does not fit" in failType.
std::string_view kindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::String: return "a string";
        case FieldKind::Bool: return "true or false";
        case FieldKind::Int32:
        case FieldKind::Enum32: return "a 32-bit integer";
        case FieldKind::UInt8: return "an integer from 0 to 255";
        case FieldKind::Int64: return "a 64-bit integer";
        case FieldKind::UInt64: return "an unsigned 64-bit integer";
        case FieldKind::Int32List: return "an array of 32-bit integers";
        case FieldKind::StringList: return "an array of strings";
        case FieldKind::RecordList: return "an array of objects";
    }
    return "?";
}

// A JSON integer as the parser reports it, before it meets a field's range.
struct Integer {
    bool negative;
    uint64_t magnitude;  // of the value itself when not negative, of its negation otherwise
};

// Negating lo itself would overflow for the smallest int64_t, hence the detour through lo + 1. For
// lo = -2147483648 it yields 2147483647 + 1 = 2147483648, so that magnitude passes and 2147483649
// does not.
bool fitsSigned(Integer v, int64_t lo, int64_t hi) {
    if (v.negative) return v.magnitude <= static_cast<uint64_t>(-(lo + 1)) + 1;
    return v.magnitude <= static_cast<uint64_t>(hi);
}

// For a negative value of magnitude 5, the unsigned subtraction gives 2^64 - 5, which reads as -5
// in int64_t.
int64_t toSigned(Integer v) {
    // Two's complement wrap is exact here: the range was checked first.
    return v.negative ? static_cast<int64_t>(0 - v.magnitude) : static_cast<int64_t>(v.magnitude);
}

// The stack is empty until the root object opens, so a value event that finds it empty has met a
// root of another type. Any Array frame carries a field; an Object frame has none before its first
// key and after an unknown one.
class SchemaHandler {
public:
    // Schema and stream are kept by reference and must outlive the handler. The stream has to be
    // the one being parsed, because error offsets and growth estimates come from its Tell().
    SchemaHandler(const RecordSchema& root, void* record, rapidjson::InsituStringStream& stream, size_t textSize)
        : root_(root), record_(record), stream_(stream), textSize_(textSize) {}

    const std::string& error() const { return error_; }

    bool Null() {
        if (stack_.empty()) return notAnObject();
        if (skipping()) return true;
        Frame& top = stack_.back();
        if (top.type == Frame::Object) return true;  // the field keeps its default
        // A list element has no default to fall back on, so null is refused here.
        return fail(fieldPath() + ": null inside the array");
    }
    bool Bool(bool b) {
        if (skipping()) return true;
        const FieldDescriptor* f = scalarTarget(FieldKind::Bool);
        // No target means one of two things: an unknown key left error_ empty and parsing goes on,
        // or a mismatch filled it and parsing stops.
        if (!f) return error_.empty();
        *static_cast<bool*>(f->address(currentRecord())) = b;
        return true;
    }
    // Widening before the subtraction keeps the smallest int exact: -2147483648 becomes 2^64 -
    // 2147483648, and 0 minus that is 2147483648.
    bool Int(int i) { return integer(Integer{i < 0, i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i)}); }
    bool Uint(unsigned u) { return integer(Integer{false, u}); }
    bool Int64(int64_t i) {
        return integer(Integer{i < 0, i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i)});
    }
    bool Uint64(uint64_t u) { return integer(Integer{false, u}); }
    // No field kind accepts a double, so 1.0 is a type error even for an integer field. Integers
    // beyond 64 bits, such as 18446744073709551616, also arrive here and are reported as a wrong
    // type, not as out of range.
    bool Double(double) {
        if (stack_.empty()) return notAnObject();
        if (skipping()) return true;
        if (stack_.back().type == Frame::Object && !stack_.back().field) return true;
        return failType();
    }
    // The parser calls this only when numbers are requested as strings, which the flags in
    // readRecord do not do.
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return fail("unexpected raw number"); }

    // The characters lie in the parsed text itself, so they are copied into the record. Passing
    // the length keeps a NUL that was written as an escape.
    bool String(const char* s, rapidjson::SizeType length, bool) {
        if (stack_.empty()) return notAnObject();
        if (skipping()) return true;
        Frame& top = stack_.back();
        if (top.type == Frame::Array) {
            if (top.field->kind != FieldKind::StringList) return failType();
            static_cast<std::vector<std::string>*>(top.target)->emplace_back(s, length);
            return true;
        }
        if (!top.field) return true;
        if (top.field->kind != FieldKind::String) return failType();
        static_cast<std::string*>(top.field->address(top.target))->assign(s, length);
        return true;
    }

    // A key occurs only directly inside an object, so past the skipping test the top frame is an
    // Object and the stack is not empty.
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        if (skipping()) return true;
        Frame& top = stack_.back();
        std::string_view key(s, length);
        // Files are written in declaration order: the field after the last one is the likely key.
        const auto& fields = top.schema->fields;
        // With fields a, b, c and keys in that order, next runs 0, 1, 2 and each key costs one
        // comparison instead of a search.
        if (top.next < fields.size() && fields[top.next].name == key) {
            top.field = &fields[top.next++];
        } else if (top.next + 1 < fields.size() && fields[top.next].omitWhenEmpty && fields[top.next + 1].name == key) {
            top.field = &fields[top.next + 1];  // an optional key left out
            top.next += 2;
        } else {
            // Out of order: key c found at index 2 moves next to 3. An unknown key clears the
            // field, so its value is ignored, and leaves next alone, so the following known key
            // can still match at once.
            top.field = top.schema->find(key);
            if (top.field) top.next = static_cast<uint32_t>(top.field - fields.data()) + 1;
        }
        return true;
    }

    bool StartObject() {
        if (stack_.empty()) {
            stack_.push_back(Frame{Frame::Object, &root_, record_, nullptr, 0, 0, 0});
            return true;
        }
        if (skipping()) {
            ++stack_.back().depth;
            return true;
        }
        Frame& top = stack_.back();
        if (top.type == Frame::Object) {
            if (!top.field) return skip();
            // No field kind holds a single nested object; objects are accepted only as elements of
            // a record list.
            return failType();
        }
        if (top.field->kind != FieldKind::RecordList) return failType();
        // This must come before the append, which would otherwise trigger the vector's own growth.
        growBeforeAppend(top);
        const RecordSchema& element = top.field->elementSchema();
        void* added = top.field->append(top.target);
        // The push may move the stack, so top must not be used after it. The added record stays
        // put while its frame is open, because its list cannot grow until that frame is popped.
        stack_.push_back(Frame{Frame::Object, &element, added, nullptr, 0, 0, 0});
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return end(); }

    bool StartArray() {
        if (stack_.empty()) return notAnObject();
        if (skipping()) {
            ++stack_.back().depth;
            return true;
        }
        Frame& top = stack_.back();
        // There is no kind for a list of lists.
        if (top.type == Frame::Array) return failType();
        if (!top.field) return skip();
        const FieldDescriptor* f = top.field;
        void* list = f->address(top.target);
        // Clearing makes an array replace what the field held, whether a default or the value of
        // an earlier duplicate key.
        switch (f->kind) {
            case FieldKind::Int32List: static_cast<std::vector<int32_t>*>(list)->clear(); break;
            case FieldKind::StringList: static_cast<std::vector<std::string>*>(list)->clear(); break;
            case FieldKind::RecordList: f->clearList(list); break;
            default: return failType();
        }
        stack_.push_back(Frame{Frame::Array, top.schema, list, f, 0, 0, stream_.Tell()});
        return true;
    }
    bool EndArray(rapidjson::SizeType) { return end(); }

private:
    struct Frame {
        enum Type : uint8_t { Object, Array, Skip } type;
        // For an Array this is the schema of the record that owns the list, so that fieldPath can
        // name it; a Skip frame has none.
        const RecordSchema* schema;
        void* target;                  // the record (Object) or the list (Array)
        const FieldDescriptor* field;  // Object: field of the current key, none when unknown
        uint32_t depth;                // Skip: open containers of the skipped value
        uint32_t next;                 // Object: position of the field expected next
        size_t start;                  // Array: offset of its opening bracket
    };

    // Record arrays are the bulk of a catalogue. Rather than doubling to the end (up to half
    // the array left unused, kept for the catalogue's lifetime), the last growth step is
    // sized from the bytes left and the bytes per element so far. Never more than doubling,
    // so a lying text cannot make the reader reserve more than it would anyway.
    void growBeforeAppend(const Frame& array) {
        const FieldDescriptor* f = array.field;
        size_t size = f->listSize(array.target);
        // Nothing to do while there is room. Below 16 elements the average size is a poor guide,
        // and the vector grows by itself.
        if (size < 16 || size < f->listCapacity(array.target)) return;
        size_t consumed = stream_.Tell() - array.start;
        size_t remaining = textSize_ > stream_.Tell() ? textSize_ - stream_.Tell() : 0;
        // With 1000 elements in 100000 bytes and 20000 bytes left, the estimate is 200 and wanted
        // is 1000 + 204 + 16 = 1220, below the cap of 2000. The bytes left include whatever
        // follows the array, so the estimate can run high.
        double estimate = static_cast<double>(remaining) / static_cast<double>(consumed) * static_cast<double>(size);
        double wanted = static_cast<double>(size) + estimate * 1.02 + 16;
        double doubled = static_cast<double>(size) * 2;
        f->reserveList(array.target, static_cast<size_t>(wanted < doubled ? wanted : doubled));
    }

    bool skipping() const { return !stack_.empty() && stack_.back().type == Frame::Skip; }

    // Depth starts at 1 for the container just opened. For an unknown key holding [{}] it goes 1,
    // 2, 1, 0, and at 0 the frame is popped.
    bool skip() {
        stack_.push_back(Frame{Frame::Skip, nullptr, nullptr, nullptr, 1, 0, 0});
        return true;
    }

    bool end() {
        Frame& top = stack_.back();
        // The depth is decremented only for a Skip frame; Object and Array frames are popped at
        // their first end event.
        if (top.type == Frame::Skip && --top.depth > 0) return true;
        stack_.pop_back();
        return true;
    }

    void* currentRecord() { return stack_.back().target; }

    // The field a scalar of `kind` goes into; none when the value is to be ignored (unknown
    // key) or is of the wrong type (then error_ is set).
    const FieldDescriptor* scalarTarget(FieldKind kind) {
        if (stack_.empty()) {
            notAnObject();
            return nullptr;
        }
        Frame& top = stack_.back();
        // No list kind takes the scalars routed through here, so being inside an array is already
        // a mismatch.
        if (top.type == Frame::Array || (top.field && top.field->kind != kind)) {
            failType();
            return nullptr;
        }
        return top.field;
    }

    bool integer(Integer v) {
        if (stack_.empty()) return notAnObject();
        if (skipping()) return true;
        Frame& top = stack_.back();
        const FieldDescriptor* f = top.field;
        if (top.type == Frame::Array) {
            if (f->kind != FieldKind::Int32List) return failType();
            if (!fitsSigned(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
                return failRange();
            static_cast<std::vector<int32_t>*>(top.target)->push_back(static_cast<int32_t>(toSigned(v)));
            return true;
        }
        if (!f) return true;
        // An enumeration must not be written through an int32_t pointer, so its address stays null
        // and setEnum does the store. Any int32 value is accepted, whether or not an enumerator
        // has it.
        void* at = f->kind == FieldKind::Enum32 ? nullptr : f->address(top.target);
        switch (f->kind) {
            case FieldKind::Int32:
            case FieldKind::Enum32: {
                if (!fitsSigned(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
                    return failRange();
                auto value = static_cast<int32_t>(toSigned(v));
                if (at) {
                    *static_cast<int32_t*>(at) = value;
                } else {
                    f->setEnum(top.target, value);
                }
                return true;
            }
            case FieldKind::UInt8:
                // 300 is refused rather than wrapped to 44.
                if (v.negative || v.magnitude > 255) return failRange();
                *static_cast<uint8_t*>(at) = static_cast<uint8_t>(v.magnitude);
                return true;
            case FieldKind::Int64:
                // Catches values that fit only the unsigned type, such as 9223372036854775808.
                if (!fitsSigned(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()))
                    return failRange();
                *static_cast<int64_t*>(at) = toSigned(v);
                return true;
            case FieldKind::UInt64:
                if (v.negative) return failRange();
                *static_cast<uint64_t*>(at) = v.magnitude;
                return true;
            default: return failType();
        }
    }

    std::string fieldPath() const {
        const Frame& top = stack_.back();
        return fmt::format("{}.{}", top.schema->typeName, top.field ? top.field->name : "?");
    }

    // The top frame must have a field, since its kind is read; callers rule out unknown keys
    // first.
    bool failType() {
        const Frame& top = stack_.back();
        if (top.type == Frame::Array)
            return fail(fmt::format("{}: an element does not fit {}", fieldPath(), kindName(top.field->kind)));
        return fail(fmt::format("{}: expected {}", fieldPath(), kindName(top.field->kind)));
    }
    bool failRange() { return fail(fmt::format("{}: number out of range", fieldPath())); }

    bool notAnObject() { return fail("the text is not a JSON object"); }

    // The offset is where the parser stands when the event arrives, not necessarily where the
    // offending value begins.
    bool fail(std::string_view message) {
        error_ = fmt::format("{}: {} (offset {})", root_.typeName, message, stream_.Tell());
        return false;
    }

    const RecordSchema& root_;
    void* record_;
    rapidjson::InsituStringStream& stream_;
    size_t textSize_;
    std::vector<Frame> stack_;
    std::string error_;
};

}  // namespace

// Values are stored as they are met, so after a failure the record may be partly filled and should
// be dropped.
bool readRecord(std::string& text, const RecordSchema& schema, void* record, std::string& error) {
    // The in-place stream stops at the first NUL: a NUL inside the text would hide the rest.
    if (std::memchr(text.data(), '\0', text.size())) {
        error = fmt::format("{}: the text holds a NUL byte", schema.typeName);
        return false;
    }
    // The stream takes no length: it relies on the terminating NUL that std::string keeps after
    // its last character.
    rapidjson::InsituStringStream stream(text.data());
    SchemaHandler handler(schema, record, stream, text.size());
    rapidjson::Reader reader;
    // Text is taken as bytes: names are compared and joined, never decoded.
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag;
    rapidjson::ParseResult result = reader.Parse<flags>(stream, handler);
    if (result) return true;
    // Termination means that the handler refused an event and left its own message; other codes
    // are syntax errors found by the parser.
    if (result.Code() == rapidjson::kParseErrorTermination && !handler.error().empty()) {
        error = handler.error();
    } else {
        error = fmt::format("{}: {} (offset {})", schema.typeName, rapidjson::GetParseError_En(result.Code()),
                            result.Offset());
    }
    return false;
}

}  // namespace content::json
