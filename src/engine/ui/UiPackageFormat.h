#pragma once
// The UI package format of this toolkit.
//
// A package's source is a readable JSON file in the game's tree, `<Folder>/<Name>.ui`:
//
//   { "dependencies": ["Common"],
//     "resources": [ { "name": "atlas0", "file": "atlas0.png" }, { "name": "click", "file": "click.wav" } ],
//     "components": [ { "name": "Main", "width": 1080, "height": 1920, "children": [
//         { "type": "image", "name": "bg", "width": 1080, "height": 1920, "resource": "atlas0" },
//         { "type": "button", "name": "play", "x": 440, "y": 1500, "width": 200, "height": 90,
//           "title": "Play", "key": "menu.play", "sound": "click" } ] } ] }
//
// `gamehost pack` compiles it into the package description, packed at `<Folder>/<Name>`
// followed by kDescriptionSuffix: the same content in a fixed, versioned form in which each
// resource carries its content address (the package's folder and the resource's name) and
// its file's extension, so that the toolkit loads it from address + extension. Resource
// files lie beside the source; what a file is follows from its extension (png: image; wav,
// ogg, flac: sound). Ogg and FLAC files are packed as bytes, at their path + ".bytes", so
// their extension in the description is ".ogg.bytes" / ".flac.bytes".
//
// Element types: "image" (shows an image resource), "text" (`text`, translation `key`),
// "button" (`title`, `key`, a `sound` resource played on a tap), "graph" (a placeholder
// for a display object the host makes), "loader" (shows `url`: "ui://<package>/<item>"),
// and "component" (an instance of another `component` of this package). Positions and sizes
// are pixels, from the parent's top-left corner; `visible` and `touchable` default to true.
//
// Both forms are outside bytes: parsing checks every field, the size limits and the nesting,
// and reports the first fault with its place ("components[0].children[2]: unknown type 'box'").
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

inline constexpr std::string_view kDescriptionSuffix = ".ui.bytes";
inline constexpr size_t kMaxDescriptionBytes = 4u << 20;
inline constexpr size_t kMaxDescriptionElements = 20000;
inline constexpr int kMaxComponentNesting = 16;

enum class ResourceKind { Image, Sound };

struct ResourceDescription {
    std::string name;
    std::string address;    // content address without the extension
    std::string extension;  // with its dot: ".png"
    ResourceKind kind = ResourceKind::Image;
    std::string file;       // source form only: the file beside the description
};

struct ElementDescription {
    std::string type;  // image, text, button, graph, loader, component
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    bool visible = true;
    bool touchable = true;
    std::string resource;   // image
    std::string text;       // text; a button's title
    std::string key;        // translation key of the text or title
    std::string sound;      // button
    std::string url;        // loader
    std::string component;  // component
};

struct ComponentDescription {
    std::string name;
    float width = 0, height = 0;
    std::vector<ElementDescription> children;
};

struct PackageDescription {
    std::string name;
    std::vector<std::string> dependencies;
    std::vector<ResourceDescription> resources;
    std::vector<ComponentDescription> components;

    const ResourceDescription* findResource(std::string_view name) const;
    const ComponentDescription* findComponent(std::string_view name) const;
};

// The compiled description, as the toolkit reads it. None, with `error` filled, when refused.
std::optional<PackageDescription> parsePackageDescription(std::string_view bytes, std::string& error);

// The source form of package `name` whose file lies in `folder`: checked and compiled.
// None, with `error` filled, when refused.
std::optional<std::string> compilePackageSource(std::string_view source, const std::string& name,
                                                const std::string& folder, std::string& error);

// The compiled form of a description (what compilePackageSource writes).
std::string writePackageDescription(const PackageDescription& description);

}  // namespace engine::ui
