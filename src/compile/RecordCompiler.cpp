/*
 * Compiles template, scene and data sources into records, validating each record before it is
 * returned. Object trees are flat: TreeReader appends objects to one vector, parent before child,
 * and links them by index, with -1 for a root. When an object names a template, TreeReader calls
 * back into the compiler, which takes the template from templates_ or compiles it first, and the
 * finished tree is copied in. expanding_ holds the templates under way, so that a cycle is caught.
 */
#include "compile/RecordCompiler.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "compile/JsonInput.h"
#include "compile/PackError.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/RecordCodec.h"

namespace pack {
namespace {

// Gives the default name of a template's root: "Assets/ui/hero.v2.json" gives "hero.v2". A name
// whose only dot comes first, such as ".json", is kept whole.
std::string stemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Needs at least three floats; the callers ask asFloats for exactly three.
glm::vec3 vec3Of(const std::vector<float>& f) { return glm::vec3(f[0], f[1], f[2]); }

}  // namespace

class RecordCompiler::TreeReader {
public:
    TreeReader(RecordCompiler& compiler, CompiledTree& out) : compiler_(compiler), out_(out) {}

    void readNode(const JsonNode& node, int32_t parent, const std::string& defaultName, int depth) {
        node.expectObject({"name", "template", "active", "layer", "position", "rotation", "euler", "scale",
                           "components", "children"});
        // depth is 0 for a root, so maxHierarchyDepth levels pass. It counts the levels written in
        // one source; a nested template starts again at 0 when it is compiled.
        if (depth >= engine::bundle_format::maxHierarchyDepth)
            node.fail(fmt::format("objects nest deeper than {} levels", engine::bundle_format::maxHierarchyDepth));
        // The object is remembered by index, not by reference, because reading children grows the
        // vector and may move its elements.
        auto index = static_cast<int32_t>(out_.tree.objects.size());
        if (auto nested = node.member("template")) {
            const CompiledTree& copy = compiler_.nestedTemplate(nested->asString(), *nested);
            // Objects are copied by value so that the cached template stays unchanged for later
            // copies.
            for (engine::ObjectRecord object : copy.tree.objects) {
                // Parents inside the template count from its own start. With index 5, template
                // parents -1, 0 and 1 become the given parent, 5 and 6.
                object.parent = object.parent < 0 ? parent : object.parent + index;
                out_.tree.objects.push_back(std::move(object));
            }
            out_.references.insert(out_.references.end(), copy.references.begin(), copy.references.end());
            if (auto name = node.member("name")) out_.tree.objects[index].name = name->asString();
        } else {
            out_.tree.add(node.stringOr("name", defaultName), parent);
        }
        // For a copied template this works as an override: absent keys keep the template's values,
        // while components and children are added to those it brought.
        readPlacement(node, out_.tree.objects[index]);
        if (auto components = node.member("components")) {
            for (const auto& component : components->elements()) {
                engine::ComponentRecord record = readComponent(component);
                out_.tree.objects[index].components.push_back(std::move(record));
            }
        }
        if (auto children = node.member("children"))
            for (const auto& child : children->elements()) readNode(child, index, "GameObject", depth + 1);
    }

private:
    void readPlacement(const JsonNode& node, engine::ObjectRecord& object) {
        if (auto active = node.member("active")) object.active = active->asBool();
        if (auto layer = node.member("layer")) {
            object.layer = layer->asInt32();
            if (object.layer < 0 || object.layer > 31) layer->fail("a layer is a number from 0 to 31");
        }
        if (auto position = node.member("position")) object.localPosition = vec3Of(position->asFloats(3, 3));
        auto rotation = node.member("rotation");
        auto euler = node.member("euler");
        if (rotation && euler) node.fail("give \"rotation\" or \"euler\", not both");
        if (rotation) {
            auto q = rotation->asFloats(4, 4);
            object.localRotation = glm::quat(q[3], q[0], q[1], q[2]);
            // The squared length is compared, so anything shorter than about 1e-6 counts as zero.
            if (glm::dot(object.localRotation, object.localRotation) < 1e-12f)
                rotation->fail("a rotation quaternion [x, y, z, w] cannot be zero");
        }
        // Angles are written in degrees; [0, 90, 0] is a quarter turn about y.
        if (euler) object.localRotation = glm::quat(glm::radians(vec3Of(euler->asFloats(3, 3))));
        if (auto scale = node.member("scale")) {
            // A single number scales all axes alike: 2 gives (2, 2, 2).
            if (scale->value().IsNumber()) {
                object.localScale = glm::vec3(static_cast<float>(scale->asNumber()));
            } else {
                object.localScale = vec3Of(scale->asFloats(3, 3));
            }
        }
    }

    engine::ComponentRecord readComponent(const JsonNode& node) {
        node.expectObject({"type", "enabled", "properties"});
        engine::ComponentRecord component;
        auto type = node.required("type");
        component.type = type.asString();
        if (component.type.empty()) type.fail("a component needs its type name");
        component.enabled = node.boolOr("enabled", true);
        if (auto properties = node.member("properties")) component.properties = parseProperties(*properties, out_.references);
        return component;
    }

    RecordCompiler& compiler_;
    CompiledTree& out_;
};

// The returned reference points into templates_, a std::map, so compiling further templates does
// not invalidate it.
const CompiledTree& RecordCompiler::nestedTemplate(const std::string& address, const JsonNode& where) {
    const PlannedAsset* asset = sources_.find(address);
    if (!asset) where.fail(fmt::format("the template \"{}\" is not packed", address));
    if (asset->kind != AssetKind::Template) where.fail(fmt::format("\"{}\" is not a template", address));
    return compileTemplate(*asset);
}

const CompiledTree& RecordCompiler::compileTemplate(const PlannedAsset& asset) {
    if (auto it = templates_.find(asset.address); it != templates_.end()) return it->second;
    if (std::find(expanding_.begin(), expanding_.end(), asset.address) != expanding_.end()) {
        std::string chain;
        // The chain starts at the repeated template and leaves out those that only led to it. If X
        // uses A, A uses B and B uses A, the message reads "A -> B -> A".
        for (auto it = std::find(expanding_.begin(), expanding_.end(), asset.address); it != expanding_.end(); ++it)
            chain += *it + " -> ";
        throw PackError(fmt::format("dependency cycle in templates: {}{}", chain, asset.address));
    }
    // Must come before the reading: readNode gets back here for nested templates, and a cycle
    // would otherwise recurse without end.
    expanding_.push_back(asset.address);
    auto document = JsonDocument::parse(asset.source, sources_.read(asset.source));
    CompiledTree compiled;
    TreeReader(*this, compiled).readNode(document->root(), -1, stemOf(asset.source), 0);
    if (auto problem = engine::validateObjectTree(compiled.tree, engine::TreeShape::Template); !problem.empty())
        throw PackError(fmt::format("{}: {}", asset.source, problem));
    expanding_.pop_back();
    return templates_.emplace(asset.address, std::move(compiled)).first->second;
}

CompiledTree RecordCompiler::compileScene(const PlannedAsset& asset) {
    auto document = JsonDocument::parse(asset.source, sources_.read(asset.source));
    JsonNode root = document->root();
    root.expectObject({"objects"});
    CompiledTree compiled;
    // All the scene's objects go into one tree, each as a root with parent -1.
    for (const auto& object : root.required("objects").elements())
        TreeReader(*this, compiled).readNode(object, -1, "GameObject", 0);
    if (auto problem = engine::validateObjectTree(compiled.tree, engine::TreeShape::Scene); !problem.empty())
        throw PackError(fmt::format("{}: {}", asset.source, problem));
    return compiled;
}

CompiledData RecordCompiler::compileData(const PlannedAsset& asset) {
    auto document = JsonDocument::parse(asset.source, sources_.read(asset.source));
    JsonNode root = document->root();
    root.expectObject({"type", "properties"});
    CompiledData compiled;
    auto type = root.required("type");
    compiled.record.type = type.asString();
    if (compiled.record.type.empty()) type.fail("a data asset needs its type name");
    if (auto properties = root.member("properties"))
        compiled.record.properties = parseProperties(*properties, compiled.references);
    if (auto problem = engine::validateDataRecord(compiled.record); !problem.empty())
        throw PackError(fmt::format("{}: {}", asset.source, problem));
    return compiled;
}

}  // namespace pack
