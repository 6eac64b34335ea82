/*
 * Turns JSON text into a PackageDescription and back, refusing input that breaks a rule. Compiling
 * a source and parsing a compiled description take the same path: parseJson checks size and
 * syntax, a Reader guards each JSON object, and the entry function fills in dependencies and
 * resources before readCommon reads the components and resolves the names they use. A broken rule
 * throws a Fault from whatever depth, and the two entry functions catch it and hand back its
 * message with an empty result. The keys written by writePackageDescription must stay in step with
 * the key lists on the parsing side.
 */
#include "engine/ui/UiPackageFormat.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

namespace engine::ui {
namespace {

using rapidjson::Value;

// Written into each compiled description and demanded when one is parsed, so raising it makes
// descriptions compiled earlier unreadable until they are compiled again.
constexpr int kFormatVersion = 1;
constexpr size_t kMaxNameLength = 128;

// It does not derive from std::exception, so the entry functions catch it by name, and other
// exceptions, such as std::bad_alloc, pass through them.
struct Fault {
    std::string message;
};

// An empty `where` means the fault concerns the package as a whole, and the message then has no
// place in front. As this never returns, callers use the checked value straight after the check.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw Fault{where.empty() ? what : where + ": " + what};
}

// The test for emptiness comes first because front() needs a character. Refusing a leading dot
// rules out "." and "..", while dots further in pass, so "a..b" is plain. Letters are compared as
// ASCII ranges, so the bytes of other UTF-8 letters fail.
bool isPlainName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Typed access to the members of one JSON object. It keeps only a reference to that object, so the
// document must outlive it.
class Reader {
public:
    // The body uses where_, since the parameter has already been moved from. Refusing keys outside
    // the list turns a misspelt optional key, such as "widht", into a fault instead of a silent
    // default.
    Reader(const Value& object, std::string where, std::initializer_list<const char*> keys) : object_(object), where_(std::move(where)) {
        // Must precede the loop: rapidjson allows member access only on an object.
        if (!object.IsObject()) fail(where_, "not an object");
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
            std::string_view key(it->name.GetString(), it->name.GetStringLength());
            if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) == keys.end())
                fail(where_, fmt::format("unknown key '{}'", key));
        }
    }

    const Value* find(const char* key) const {
        auto it = object_.FindMember(key);
        return it == object_.MemberEnd() ? nullptr : &it->value;
    }
    // A missing optional key gives an empty string, so callers cannot tell it from one written as
    // "". `required` demands the key, not a non-empty value. The limit counts bytes, not
    // characters, and defaults to 64 * 1024 = 65536.
    std::string text(const char* key, bool required = false, size_t limit = 64u << 10) const {
        const Value* v = find(key);
        if (!v) {
            if (required) fail(where_, fmt::format("'{}' is missing", key));
            return {};
        }
        if (!v->IsString()) fail(where_, fmt::format("'{}' is not a text", key));
        if (v->GetStringLength() > limit) fail(where_, fmt::format("'{}' is longer than {} bytes", key, limit));
        return std::string(v->GetString(), v->GetStringLength());
    }
    std::string name(const char* key) const {
        // The length is checked here first, so an overlong value is refused without being echoed
        // in the message below.
        std::string value = text(key, true, kMaxNameLength);
        if (!isPlainName(value))
            fail(where_, fmt::format("'{}' is not a plain name (letters, digits, '_', '-', '.'): '{}'", key, value));
        return value;
    }
    float number(const char* key) const {
        const Value* v = find(key);
        if (!v) return 0;
        // The range is checked on the double, before it is narrowed to float. Both ends are
        // allowed: 1000000 passes, 1000000.5 does not.
        if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || std::abs(v->GetDouble()) > 1e6)
            fail(where_, fmt::format("'{}' is not a number from -1000000 to 1000000", key));
        return static_cast<float>(v->GetDouble());
    }
    bool flag(const char* key, bool fallback) const {
        const Value* v = find(key);
        if (!v) return fallback;
        if (!v->IsBool()) fail(where_, fmt::format("'{}' is not true or false", key));
        return v->GetBool();
    }
    const Value& array(const char* key) const {
        // Static because the caller gets a reference that must outlive this call. A missing array
        // then simply gives loops of no rounds.
        static const Value empty(rapidjson::kArrayType);
        const Value* v = find(key);
        if (!v) return empty;
        if (!v->IsArray()) fail(where_, fmt::format("'{}' is not an array", key));
        return *v;
    }
    const std::string& where() const { return where_; }

private:
    const Value& object_;
    std::string where_;
};

// The comparison is exact, so ".PNG" has no kind.
std::optional<ResourceKind> kindOfExtension(std::string_view extension) {
    if (extension == ".png") return ResourceKind::Image;
    if (extension == ".wav" || extension == ".ogg" || extension == ".flac") return ResourceKind::Sound;
    return std::nullopt;
}

// The extension of the packed file: Ogg and FLAC sounds are packed as bytes (a plain asset
// for the loader), ".ogg.bytes".
std::string packedExtension(const std::string& extension) {
    return extension == ".ogg" || extension == ".flac" ? extension + ".bytes" : extension;
}

// A compiled description must carry the packed extension. Bare ".ogg" and ".flac" are therefore
// turned away before the last line, where kindOfExtension would accept them.
std::optional<ResourceKind> kindOfPackedExtension(std::string_view extension) {
    if (extension == ".ogg.bytes" || extension == ".flac.bytes") return ResourceKind::Sound;
    if (extension == ".ogg" || extension == ".flac") return std::nullopt;
    return kindOfExtension(extension);
}

// These words are also the values of the compiled "kind" field, so changing one changes the
// format.
const char* kindName(ResourceKind kind) { return kind == ResourceKind::Image ? "image" : "sound"; }

// Checks what can be judged from the element alone. Whether the named resources and components
// exist is left to readCommon, as an element may name a component that is defined further down.
ElementDescription readElement(const Value& value, const std::string& where) {
    Reader r(value, where,
             {"type", "name", "x", "y", "width", "height", "visible", "touchable", "resource", "text", "key", "title",
              "sound", "url", "component"});
    ElementDescription e;
    e.type = r.text("type", true, 32);
    static const std::set<std::string, std::less<>> types = {"image", "text", "button", "graph", "loader", "component"};
    if (!types.contains(e.type)) fail(where, fmt::format("unknown type '{}'", e.type));
    e.name = r.name("name");
    e.x = r.number("x");
    e.y = r.number("y");
    e.width = r.number("width");
    e.height = r.number("height");
    // Only sizes are held to zero or more; x and y may be negative.
    if (e.width < 0 || e.height < 0) fail(where, "a negative size");
    e.visible = r.flag("visible", true);
    e.touchable = r.flag("touchable", true);
    e.resource = r.text("resource");
    // A button's "title" and the "text" of other types share one field. The two checks below
    // refuse the wrong key, which would otherwise be dropped without notice.
    e.text = e.type == "button" ? r.text("title") : r.text("text");
    if (e.type == "button" && r.find("text")) fail(where, "a button's text is its 'title'");
    if (e.type != "button" && r.find("title")) fail(where, "only a button has a 'title'");
    e.key = r.text("key");
    e.sound = r.text("sound");
    e.url = r.text("url");
    e.component = r.text("component");
    if (e.type == "image" && e.resource.empty()) fail(where, "an image names its 'resource'");
    // An empty url passes, so a loader can be described without one. Only the prefix is checked
    // here, not the package or item after it.
    if (e.type == "loader" && !e.url.empty() && !e.url.starts_with("ui://"))
        fail(where, fmt::format("a loader's url is 'ui://<package>/<item>', not '{}'", e.url));
    if (e.type == "component" && e.component.empty()) fail(where, "a component element names its 'component'");
    return e;
}

// d.resources must be filled before the call, because the elements' resource names are looked up
// there. `elements` is the running count, which the caller starts at zero.
void readCommon(const Reader& top, PackageDescription& d, size_t& elements) {
    const Value& components = top.array("components");
    for (rapidjson::SizeType i = 0; i < components.Size(); ++i) {
        std::string where = fmt::format("components[{}]", i);
        Reader r(components[i], where, {"name", "width", "height", "children"});
        ComponentDescription c;
        c.name = r.name("name");
        c.width = r.number("width");
        c.height = r.number("height");
        if (c.width < 0 || c.height < 0) fail(where, "a negative size");
        // c is not in d yet, so it is compared only with the components before it.
        if (d.findComponent(c.name)) fail(where, fmt::format("a second component named '{}'", c.name));
        const Value& children = r.array("children");
        for (rapidjson::SizeType k = 0; k < children.Size(); ++k) {
            // Counts across all components and tests before reading: element 20000 is still read,
            // element 20001 stops the parse.
            if (++elements > kMaxDescriptionElements)
                fail("", fmt::format("more than {} elements", kMaxDescriptionElements));
            c.children.push_back(readElement(children[k], fmt::format("{}.children[{}]", where, k)));
        }
        d.components.push_back(std::move(c));
    }
    // What the elements name must be there, and components must not hold themselves.
    for (size_t i = 0; i < d.components.size(); ++i)
        for (size_t k = 0; k < d.components[i].children.size(); ++k) {
            const auto& e = d.components[i].children[k];
            std::string where = fmt::format("components[{}].children[{}]", i, k);
            // Pointers, not copies: comparing with &e.sound below tells which field is at hand
            // even when both hold the same name. Whatever the element's type, "resource" must name
            // an image and "sound" a sound.
            for (const std::string* resource : {&e.resource, &e.sound}) {
                if (resource->empty()) continue;
                const ResourceDescription* found = d.findResource(*resource);
                if (!found) fail(where, fmt::format("the resource '{}' is not in the package", *resource));
                ResourceKind wanted = resource == &e.sound ? ResourceKind::Sound : ResourceKind::Image;
                if (found->kind != wanted)
                    fail(where, fmt::format("the resource '{}' is not a {}", *resource, kindName(wanted)));
            }
            if (!e.component.empty() && !d.findComponent(e.component))
                fail(where, fmt::format("the component '{}' is not in the package", e.component));
        }
    // A name not seen before gets 0 from operator[]. If A holds B and B holds A, the walk marks A
    // as 1, then B as 1, and meets A again at 1, which is a cycle. A component used in two places
    // is at 2 by the second meeting and is passed over.
    std::map<std::string, int, std::less<>> state;  // 1 visiting, 2 done
    std::function<void(const ComponentDescription&, int)> visit = [&](const ComponentDescription& c, int depth) {
        if (depth > kMaxComponentNesting) fail("", fmt::format("components nest deeper than {}", kMaxComponentNesting));
        int& s = state[c.name];
        if (s == 2) return;
        if (s == 1) fail("", fmt::format("the component '{}' holds itself", c.name));
        s = 1;
        // findComponent cannot give null here, because the loop above has refused unknown names;
        // that loop has to stay ahead of the walk.
        for (const auto& e : c.children)
            if (!e.component.empty()) visit(*d.findComponent(e.component), depth + 1);
        state[c.name] = 2;
    };
    // The walk starts from each component in turn, since a cycle may lie among components that the
    // first one does not reach.
    for (const auto& c : d.components) visit(c, 0);
}

void readDependencyNames(const Reader& top, PackageDescription& d, bool compiled) {
    const Value& dependencies = top.array("dependencies");
    for (rapidjson::SizeType i = 0; i < dependencies.Size(); ++i) {
        std::string where = fmt::format("dependencies[{}]", i);
        std::string name;
        // The compiled form wraps each name in an object, {"name": "Common"}, where the source
        // lists the bare string "Common".
        if (compiled) {
            name = Reader(dependencies[i], where, {"name"}).name("name");
        } else {
            if (!dependencies[i].IsString()) fail(where, "not a package name");
            name.assign(dependencies[i].GetString(), dependencies[i].GetStringLength());
            if (!isPlainName(name)) fail(where, fmt::format("'{}' is not a plain name", name));
        }
        if (std::find(d.dependencies.begin(), d.dependencies.end(), name) != d.dependencies.end())
            fail(where, fmt::format("'{}' is listed twice", name));
        d.dependencies.push_back(std::move(name));
    }
}

rapidjson::Document parseJson(std::string_view bytes) {
    // The limit, 4 * 1024 * 1024 = 4194304 bytes, is tested before parsing, so oversized input
    // costs no parsing work.
    if (bytes.size() > kMaxDescriptionBytes)
        fail("", fmt::format("{} bytes, more than the limit of {}", bytes.size(), kMaxDescriptionBytes));
    rapidjson::Document doc;
    // The iterative parser does not recurse for nested values, so deeply nested brackets do not
    // use up the call stack. The length is passed along, so the bytes need no terminating zero.
    doc.Parse<rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
    if (doc.HasParseError())
        fail("", fmt::format("not JSON at byte {}: {}", doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError())));
    return doc;
}

}  // namespace

// Null when there is no match. The pointer leads into the vector, so it holds only until
// `resources` is changed.
const ResourceDescription* PackageDescription::findResource(std::string_view wanted) const {
    for (const auto& r : resources)
        if (r.name == wanted) return &r;
    return nullptr;
}

// As with findResource, the pointer is good only while `components` stays unchanged; readCommon
// follows such pointers only after the last component is added.
const ComponentDescription* PackageDescription::findComponent(std::string_view wanted) const {
    for (const auto& c : components)
        if (c.name == wanted) return &c;
    return nullptr;
}

// `error` is written only on refusal; after a success it still holds whatever the caller had in
// it.
std::optional<PackageDescription> parsePackageDescription(std::string_view bytes, std::string& error) {
    try {
        rapidjson::Document doc = parseJson(bytes);
        Reader top(doc, "", {"format", "name", "dependencies", "resources", "components"});
        const Value* format = top.find("format");
        // The type is tested before GetInt, so a format given as "1" or 1.5 is refused here.
        if (!format || !format->IsInt() || format->GetInt() != kFormatVersion)
            fail("", fmt::format("not a UI package description of format {}", kFormatVersion));
        PackageDescription d;
        d.name = top.name("name");
        readDependencyNames(top, d, true);
        const Value& resources = top.array("resources");
        for (rapidjson::SizeType i = 0; i < resources.Size(); ++i) {
            std::string where = fmt::format("resources[{}]", i);
            Reader r(resources[i], where, {"name", "address", "extension", "kind"});
            ResourceDescription res;
            res.name = r.name("name");
            res.address = r.text("address", true, 1024);
            res.extension = r.text("extension", true, 16);
            auto kind = kindOfPackedExtension(res.extension);
            // The kind already follows from the extension, and the stored word has to agree:
            // ".png" with "sound" is refused just like an unknown extension.
            if (!kind || r.text("kind", true) != kindName(*kind))
                fail(where, fmt::format("'{}' is not the extension of an image or a sound", res.extension));
            res.kind = *kind;
            // empty() is tested first because front() needs a character. ".." is refused anywhere
            // in the address, even inside a name such as "a..b".
            if (res.address.empty() || res.address.find("..") != std::string::npos || res.address.front() == '/')
                fail(where, fmt::format("'{}' is not a content address", res.address));
            if (d.findResource(res.name)) fail(where, fmt::format("a second resource named '{}'", res.name));
            d.resources.push_back(std::move(res));
        }
        size_t elements = 0;
        readCommon(top, d, elements);
        return d;
    } catch (const Fault& fault) {
        error = fault.message;
        return std::nullopt;
    }
}

std::optional<std::string> compilePackageSource(std::string_view source, const std::string& name,
                                                const std::string& folder, std::string& error) {
    try {
        // The name comes from the caller; a "name" key in the source itself is refused as unknown.
        // Checking it here keeps the output acceptable to parsePackageDescription, which applies
        // the same rule.
        if (!isPlainName(name)) fail("", fmt::format("'{}' is not a plain package name", name));
        rapidjson::Document doc = parseJson(source);
        Reader top(doc, "", {"dependencies", "resources", "components"});
        PackageDescription d;
        d.name = name;
        readDependencyNames(top, d, false);
        const Value& resources = top.array("resources");
        for (rapidjson::SizeType i = 0; i < resources.Size(); ++i) {
            std::string where = fmt::format("resources[{}]", i);
            Reader r(resources[i], where, {"name", "file"});
            ResourceDescription res;
            res.name = r.name("name");
            // A plain name holds no slash, so the file can only lie directly in `folder`.
            res.file = r.name("file");
            // isPlainName lets "a..b.png" through, but parsePackageDescription would refuse the
            // address made from it.
            if (res.file.find("..") != std::string::npos)
                fail(where, fmt::format("the file name '{}' holds '..'", res.file));
            // The last dot counts: "bg.large.png" gives ".png" and the stem "bg.large". Without a
            // dot the extension is empty, and the kind check refuses the file before the stem is
            // taken.
            size_t dot = res.file.rfind('.');
            res.extension = dot == std::string::npos ? std::string() : res.file.substr(dot);
            auto kind = kindOfExtension(res.extension);
            if (!kind) fail(where, fmt::format("'{}' is not an image (.png) or a sound (.wav, .ogg, .flac)", res.file));
            res.kind = *kind;
            // The address uses the file's stem, not the resource's name: "click.ogg" in folder
            // "UI" becomes "UI/click" with ".ogg.bytes". The extension is swapped only after the
            // kind is chosen, as kindOfExtension does not know packed ones.
            res.address = folder + "/" + res.file.substr(0, dot);
            res.extension = packedExtension(res.extension);
            if (d.findResource(res.name)) fail(where, fmt::format("a second resource named '{}'", res.name));
            d.resources.push_back(std::move(res));
        }
        size_t elements = 0;
        readCommon(top, d, elements);
        return writePackageDescription(d);
    } catch (const Fault& fault) {
        error = fault.message;
        return std::nullopt;
    }
}

// Writes the description as given, without checking it. The key order is fixed, so equal
// descriptions give equal bytes.
std::string writePackageDescription(const PackageDescription& d) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    auto text = [&](const char* key, const std::string& value) {
        w.Key(key);
        // The explicit length lets a text with a zero character inside go out whole.
        w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    w.Key("format");
    w.Int(kFormatVersion);
    text("name", d.name);
    w.Key("dependencies");
    w.StartArray();
    for (const auto& name : d.dependencies) {
        w.StartObject();
        text("name", name);
        w.EndObject();
    }
    w.EndArray();
    w.Key("resources");
    w.StartArray();
    for (const auto& r : d.resources) {
        w.StartObject();
        text("name", r.name);
        text("address", r.address);
        text("extension", r.extension);
        text("kind", kindName(r.kind));
        w.EndObject();
    }
    w.EndArray();
    w.Key("components");
    w.StartArray();
    for (const auto& c : d.components) {
        w.StartObject();
        text("name", c.name);
        w.Key("width");
        w.Double(c.width);
        w.Key("height");
        w.Double(c.height);
        w.Key("children");
        w.StartArray();
        for (const auto& e : c.children) {
            w.StartObject();
            text("type", e.type);
            text("name", e.name);
            for (auto [key, value] : {std::pair{"x", e.x}, {"y", e.y}, {"width", e.width}, {"height", e.height}}) {
                w.Key(key);
                // The float is widened for writing: 0.1f goes out as 0.10000000149011612, and
                // parsing narrows that back to the same float.
                w.Double(value);
            }
            // From here on a field is left out when it holds what the reader fills in for a
            // missing key, so nothing is lost. The comma keeps both calls under the one condition.
            if (!e.visible) w.Key("visible"), w.Bool(false);
            if (!e.touchable) w.Key("touchable"), w.Bool(false);
            if (!e.resource.empty()) text("resource", e.resource);
            // Mirrors readElement, which refuses a button that has "text".
            if (!e.text.empty()) text(e.type == "button" ? "title" : "text", e.text);
            if (!e.key.empty()) text("key", e.key);
            if (!e.sound.empty()) text("sound", e.sound);
            if (!e.url.empty()) text("url", e.url);
            if (!e.component.empty()) text("component", e.component);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace engine::ui
