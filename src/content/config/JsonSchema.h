#pragma once
// Field tables for the catalogue's JSON convention. A record lists its serialized fields in
// declaration order once (`static const json::RecordSchema& jsonSchema()`); the reader and
// the writer walk that table, so key names and order live in exactly one place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace content::json {

enum class FieldKind : uint8_t { String, Bool, Int32, UInt8, Int64, UInt64, Enum32, Int32List, StringList, RecordList };

struct RecordSchema;

struct FieldDescriptor {
    std::string_view name;
    FieldKind kind{};
    // Written only when not empty (texts and lists): keys added to a format later, so that
    // records that do not use them keep their bytes.
    bool omitWhenEmpty = false;
    void* (*address)(void* record) = nullptr;
    const void* (*constAddress)(const void* record) = nullptr;
    // Enum32: enumerations are carried as their int32 value.
    void (*setEnum)(void* record, int32_t value) = nullptr;
    int32_t (*getEnum)(const void* record) = nullptr;
    // RecordList: the list is reached through `address`, its elements through these.
    const RecordSchema& (*elementSchema)() = nullptr;
    void* (*append)(void* list) = nullptr;
    void (*clearList)(void* list) = nullptr;
    size_t (*listSize)(const void* list) = nullptr;
    size_t (*listCapacity)(const void* list) = nullptr;
    void (*reserveList)(void* list, size_t capacity) = nullptr;
    const void* (*listAt)(const void* list, size_t index) = nullptr;
};

struct RecordSchema {
    std::string_view typeName;
    std::vector<FieldDescriptor> fields;

    const FieldDescriptor* find(std::string_view key) const {
        for (const auto& f : fields)
            if (f.name == key) return &f;
        return nullptr;
    }
};

namespace detail {

template <class>
struct MemberOf;
template <class C, class M>
struct MemberOf<M C::*> {
    using Class = C;
    using Type = M;
};

template <class>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
    using Element = E;
};

template <class>
struct IsSharedPtr : std::false_type {};
template <class E>
struct IsSharedPtr<std::shared_ptr<E>> : std::true_type {
    using Element = E;
};

// Lists of records hold them by value or, where identity matters, by shared pointer.
template <class E>
void* appendRecord(void* list) {
    auto& v = *static_cast<std::vector<E>*>(list);
    if constexpr (IsSharedPtr<E>::value) {
        return v.emplace_back(std::make_shared<typename IsSharedPtr<E>::Element>()).get();
    } else {
        return &v.emplace_back();
    }
}

template <class E>
const void* recordAt(const void* list, size_t index) {
    const auto& e = (*static_cast<const std::vector<E>*>(list))[index];
    if constexpr (IsSharedPtr<E>::value) {
        return e.get();
    } else {
        return &e;
    }
}

template <class E>
const RecordSchema& schemaOfElement() {
    if constexpr (IsSharedPtr<E>::value) {
        return IsSharedPtr<E>::Element::jsonSchema();
    } else {
        return E::jsonSchema();
    }
}

}  // namespace detail

template <auto Member>
FieldDescriptor field(std::string_view name) {
    using C = typename detail::MemberOf<decltype(Member)>::Class;
    using M = typename detail::MemberOf<decltype(Member)>::Type;
    FieldDescriptor d;
    d.name = name;
    d.address = [](void* r) -> void* { return &(static_cast<C*>(r)->*Member); };
    d.constAddress = [](const void* r) -> const void* { return &(static_cast<const C*>(r)->*Member); };
    if constexpr (std::is_same_v<M, std::string>) {
        d.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<M, bool>) {
        d.kind = FieldKind::Bool;
    } else if constexpr (std::is_enum_v<M>) {
        static_assert(std::is_same_v<std::underlying_type_t<M>, int32_t>, "enumerations are stored as int32");
        d.kind = FieldKind::Enum32;
        d.setEnum = [](void* r, int32_t v) { static_cast<C*>(r)->*Member = static_cast<M>(v); };
        d.getEnum = [](const void* r) { return static_cast<int32_t>(static_cast<const C*>(r)->*Member); };
    } else if constexpr (std::is_same_v<M, int32_t>) {
        d.kind = FieldKind::Int32;
    } else if constexpr (std::is_same_v<M, uint8_t>) {
        d.kind = FieldKind::UInt8;
    } else if constexpr (std::is_same_v<M, int64_t>) {
        d.kind = FieldKind::Int64;
    } else if constexpr (std::is_same_v<M, uint64_t>) {
        d.kind = FieldKind::UInt64;
    } else if constexpr (std::is_same_v<M, std::vector<int32_t>>) {
        d.kind = FieldKind::Int32List;
    } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
        d.kind = FieldKind::StringList;
    } else if constexpr (detail::IsVector<M>::value) {
        using E = typename detail::IsVector<M>::Element;
        d.kind = FieldKind::RecordList;
        d.elementSchema = &detail::schemaOfElement<E>;
        d.append = &detail::appendRecord<E>;
        d.clearList = [](void* list) { static_cast<M*>(list)->clear(); };
        d.listSize = [](const void* list) { return static_cast<const M*>(list)->size(); };
        d.listCapacity = [](const void* list) { return static_cast<const M*>(list)->capacity(); };
        d.reserveList = [](void* list, size_t capacity) { static_cast<M*>(list)->reserve(capacity); };
        d.listAt = &detail::recordAt<E>;
    } else {
        static_assert(sizeof(M) == 0, "field type has no JSON form");
    }
    return d;
}

// A field written only when it is not empty; readers that do not know its key ignore it.
template <auto Member>
FieldDescriptor optionalField(std::string_view name) {
    FieldDescriptor d = field<Member>(name);
    d.omitWhenEmpty = true;
    return d;
}

}  // namespace content::json
