/*
 * Writes records as a flat byte sequence and reads them back, with each reader taking fields in
 * exactly the order its writer put them. Decoding runs in two stages: the read functions check
 * that the bytes suffice, then the validate functions check the meaning of the finished record.
 * The encoders do not validate, so callers must do so first, as sizes are narrowed to the stored
 * widths. A decoded record is built in a local and moved to the caller's only after both stages
 * succeed.
 */
#include "engine/bundle/RecordCodec.h"

#include <cmath>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/ByteCodec.h"

namespace engine {
namespace {

using bundle_detail::ByteReader;
using bundle_detail::ByteWriter;

// The stored tag is the variant's index, so these enumerators must keep the order of
// PropertyValue's alternatives. Reordering either list would change the meaning of stored values.
enum class ValueTag : uint8_t { None, Bool, Int, Float, Text, Vector2, Vector3, Vector4, Quaternion, Color, Floats };

constexpr uint8_t activeFlag = 1;
constexpr uint8_t enabledFlag = 1;
// Smallest encodings, to bound counts by the bytes left before reserving anything.
constexpr size_t minObjectSize = 4 + 2 + 1 + 1 + 10 * 4 + 2;
// An empty type name's length, the flags and the property count: 5 bytes.
constexpr size_t minComponentSize = 2 + 1 + 2;
// An empty name's length and a tag with no payload, as None has: 3 bytes.
constexpr size_t minPropertySize = 2 + 1;

// Merges several lambdas into one callable, so that std::visit selects the one matching the held
// alternative.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Reads `count` floats from the address of the first, so it suits only types that keep their
// components in sequence. Quaternions are written by member instead, because glm's storage order
// for them depends on its configuration.
void writeFloats(ByteWriter& w, const float* values, int count) {
    for (int i = 0; i < count; ++i) w.f32(values[i]);
}

// Writes the tag, then the payload; readValue must have a matching case for each alternative.
void writeValue(ByteWriter& w, const PropertyValue& value) {
    w.u8(static_cast<uint8_t>(value.index()));
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](bool v) { w.u8(v ? 1 : 0); },
                   [&](int64_t v) { w.i64(v); },
                   [&](double v) { w.f64(v); },
                   [&](const std::string& v) {
                       // The length is cut to 32 bits; validateProperties refuses longer texts
                       // beforehand.
                       w.u32(static_cast<uint32_t>(v.size()));
                       w.bytes(v);
                   },
                   [&](const glm::vec2& v) { writeFloats(w, &v.x, 2); },
                   [&](const glm::vec3& v) { writeFloats(w, &v.x, 3); },
                   [&](const glm::vec4& v) { writeFloats(w, &v.x, 4); },
                   [&](const glm::quat& v) {
                       w.f32(v.x), w.f32(v.y), w.f32(v.z), w.f32(v.w);
                   },
                   [&](const Color& v) { w.f32(v.r), w.f32(v.g), w.f32(v.b), w.f32(v.a); },
                   [&](const std::vector<float>& v) {
                       w.u32(static_cast<uint32_t>(v.size()));
                       for (float f : v) w.f32(f);
                   },
               },
               value);
}

void writeProperties(ByteWriter& w, const std::vector<Property>& properties) {
    w.u16(static_cast<uint16_t>(properties.size()));
    for (const auto& property : properties) {
        w.name(property.name);
        writeValue(w, property.value);
    }
}

// Single reads are not tested; the r.ok() at the end reports whether the bytes ran out. `out` may
// already hold a meaningless value when this returns false, so callers must discard it.
bool readValue(ByteReader& r, PropertyValue& out) {
    auto tag = static_cast<ValueTag>(r.u8());
    switch (tag) {
        case ValueTag::None: out = std::monostate{}; break;
        case ValueTag::Bool: {
            uint8_t b = r.u8();
            // Only 0 and 1 are accepted, which gives each bool a single stored form.
            if (b > 1) return false;
            out = b == 1;
            break;
        }
        case ValueTag::Int: out = r.i64(); break;
        case ValueTag::Float: out = r.f64(); break;
        case ValueTag::Text: out = std::string(r.bytes(r.u32())); break;
        // Braces guarantee that the reads run from left to right; with parentheses the order would
        // be unspecified and the components could be swapped.
        case ValueTag::Vector2: out = glm::vec2{r.f32(), r.f32()}; break;
        case ValueTag::Vector3: out = glm::vec3{r.f32(), r.f32(), r.f32()}; break;
        case ValueTag::Vector4: out = glm::vec4{r.f32(), r.f32(), r.f32(), r.f32()}; break;
        case ValueTag::Quaternion: {
            // Stored as x, y, z, w, but the constructor takes w first, so the reads go into named
            // locals.
            float x = r.f32(), y = r.f32(), z = r.f32(), w = r.f32();
            out = glm::quat(w, x, y, z);
            break;
        }
        case ValueTag::Color: {
            float red = r.f32(), green = r.f32(), blue = r.f32(), alpha = r.f32();
            out = Color(red, green, blue, alpha);
            break;
        }
        case ValueTag::Floats: {
            uint32_t count = r.u32();
            // Bounds the allocation by the bytes that are left: with 40 remaining, a count above
            // 10 is refused. Dividing avoids the overflow that count * 4 could have in 32 bits.
            if (count > r.remaining() / 4) return false;
            std::vector<float> values(count);
            for (auto& v : values) v = r.f32();
            out = std::move(values);
            break;
        }
        default: return false;
    }
    return r.ok();
}

bool readProperties(ByteReader& r, std::vector<Property>& out) {
    uint16_t count = r.u16();
    // The count is checked before the resize, so a short input cannot ask for 65535 properties.
    if (count > r.remaining() / minPropertySize) return false;
    out.resize(count);
    for (auto& property : out) {
        property.name = std::string(r.name());
        if (!readValue(r, property.value)) return false;
    }
    return r.ok();
}

// Mirrors the loop body of encodeObjectTree; a field changed in one must change in the other. Only
// the lowest bit of each flags byte is looked at.
bool readObject(ByteReader& r, ObjectRecord& object) {
    object.parent = r.i32();
    object.name = std::string(r.name());
    uint8_t flags = r.u8();
    object.active = (flags & activeFlag) != 0;
    object.layer = r.u8();
    object.localPosition = glm::vec3{r.f32(), r.f32(), r.f32()};
    float x = r.f32(), y = r.f32(), z = r.f32(), w = r.f32();
    object.localRotation = glm::quat(w, x, y, z);
    object.localScale = glm::vec3{r.f32(), r.f32(), r.f32()};
    uint16_t componentCount = r.u16();
    // The reader's state is tested before the count is used, since a failed read gives no
    // meaningful count.
    if (!r.ok() || componentCount > r.remaining() / minComponentSize) return false;
    object.components.resize(componentCount);
    for (auto& component : object.components) {
        component.type = std::string(r.name());
        component.enabled = (r.u8() & enabledFlag) != 0;
        if (!readProperties(r, component.properties)) return false;
    }
    return r.ok();
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool nameFits(const std::string& name) { return name.size() <= bundle_format::maxNameLength; }

// Returns the first problem found, or an empty string. `where` only completes the message.
// Duplicate names are accepted, and so are non-finite numbers in property values.
std::string validateProperties(const std::vector<Property>& properties, const std::string& where) {
    if (properties.size() > UINT16_MAX) return "too many properties in " + where;
    for (const auto& property : properties) {
        if (property.name.empty() || !nameFits(property.name)) return "bad property name in " + where;
        if (auto* text = std::get_if<std::string>(&property.value); text && text->size() > UINT32_MAX)
            return "text too long in " + where;
        if (auto* floats = std::get_if<std::vector<float>>(&property.value); floats && floats->size() > UINT32_MAX)
            return "float list too long in " + where;
    }
    return {};
}

}  // namespace

// Expects a tree that validateObjectTree accepted: its limits make the counts fit their fields and
// the layer, 0 to 31, fit one byte.
std::string encodeObjectTree(const ObjectTreeRecord& tree) {
    std::string out;
    ByteWriter w(out);
    w.u32(static_cast<uint32_t>(tree.objects.size()));
    for (const auto& object : tree.objects) {
        w.i32(object.parent);
        w.name(object.name);
        // Flags and layer follow the name, as readObject expects.
        w.u8(object.active ? activeFlag : 0);
        w.u8(static_cast<uint8_t>(object.layer));
        writeFloats(w, &object.localPosition.x, 3);
        w.f32(object.localRotation.x), w.f32(object.localRotation.y), w.f32(object.localRotation.z);
        w.f32(object.localRotation.w);
        writeFloats(w, &object.localScale.x, 3);
        w.u16(static_cast<uint16_t>(object.components.size()));
        for (const auto& component : object.components) {
            w.name(component.type);
            w.u8(component.enabled ? enabledFlag : 0);
            writeProperties(w, component.properties);
        }
    }
    return out;
}

std::string encodeDataRecord(const DataRecord& record) {
    std::string out;
    ByteWriter w(out);
    w.name(record.type);
    writeProperties(w, record.properties);
    return out;
}

// On failure `out` keeps its former content and `error` says why; on success `error` is left
// empty.
bool decodeObjectTree(std::string_view bytes, TreeShape shape, ObjectTreeRecord& out, std::string& error) {
    ByteReader r(bytes);
    uint32_t count = r.u32();
    // An object takes at least 50 bytes, ten floats included. With 120 bytes left at most 2
    // objects fit, so a count of 3 is refused before the resize.
    if (!r.ok() || count > r.remaining() / minObjectSize) {
        error = "truncated object tree";
        return false;
    }
    ObjectTreeRecord tree;
    tree.objects.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!readObject(r, tree.objects[i])) {
            error = "truncated or malformed object " + std::to_string(i);
            return false;
        }
    }
    // Leftover bytes mean that the count and the content disagree, so the entry is refused.
    if (!r.atEnd()) {
        error = "unexpected bytes after the object tree";
        return false;
    }
    if (error = validateObjectTree(tree, shape); !error.empty()) return false;
    out = std::move(tree);
    return true;
}

bool decodeDataRecord(std::string_view bytes, DataRecord& out, std::string& error) {
    ByteReader r(bytes);
    DataRecord record;
    record.type = std::string(r.name());
    // The order matters: the properties must be read before atEnd can tell whether anything is
    // left over.
    if (!r.ok() || !readProperties(r, record.properties) || !r.atEnd()) {
        error = "truncated or malformed data record";
        return false;
    }
    if (error = validateDataRecord(record); !error.empty()) return false;
    out = std::move(record);
    return true;
}

// Visits the objects once, in order, and stops at the first problem. The parent check must come
// first, because the depth step below uses the parent as an index.
std::string validateObjectTree(const ObjectTreeRecord& tree, TreeShape shape) {
    const auto& objects = tree.objects;
    if (objects.size() > UINT32_MAX) return "too many objects";
    if (shape == TreeShape::Template && objects.empty()) return "a template needs a root object";
    std::vector<int> depth(objects.size(), 0);
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& object = objects[i];
        const std::string where = "object " + std::to_string(i);
        // Object 3 may have parent -1, 0, 1 or 2. The cast keeps the comparison signed; against an
        // unsigned index, -1 would turn into a huge number.
        if (object.parent < -1 || object.parent >= static_cast<int64_t>(i)) return "bad parent of " + where;
        // For a template, being first and having no parent must go together. Object 0 with a
        // parent and a later object without one both make the two sides differ. Scenes skip this
        // test.
        if (shape == TreeShape::Template && (i == 0) != (object.parent == -1))
            return i == 0 ? "the root of a template has a parent" : "a template has more than one root";
        // The parent's depth is already final, since it comes earlier in the list.
        if (object.parent >= 0) depth[i] = depth[object.parent] + 1;
        // Roots have depth 0, so a chain of exactly maxHierarchyDepth objects still passes.
        if (depth[i] >= bundle_format::maxHierarchyDepth) return "hierarchy deeper than " +
                                                                 std::to_string(bundle_format::maxHierarchyDepth);
        if (!nameFits(object.name)) return "name too long of " + where;
        if (object.layer < 0 || object.layer > 31) return "bad layer of " + where;
        const auto& q = object.localRotation;
        // The rotation need not have unit length, but a squared length below 1e-12 is refused
        // because such a quaternion has no usable direction. The finite tests are needed as well:
        // a NaN compares false and would slip past the length test.
        if (!finite(object.localPosition) || !finite(object.localScale) || !std::isfinite(q.x) ||
            !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) || glm::dot(q, q) < 1e-12f)
            return "bad placement of " + where;
        if (object.components.size() > UINT16_MAX) return "too many components on " + where;
        for (const auto& component : object.components) {
            if (component.type.empty() || !nameFits(component.type)) return "bad component type on " + where;
            if (auto problem = validateProperties(component.properties, where); !problem.empty()) return problem;
        }
    }
    return {};
}

// A data record has no shape to check, only its type name and its properties.
std::string validateDataRecord(const DataRecord& record) {
    if (record.type.empty() || !nameFits(record.type)) return "bad data type name";
    return validateProperties(record.properties, "the data record");
}

}  // namespace engine
