#pragma once
// Assets: engine objects loaded from bundles (or made by hand, as content does for loose
// files in simulation mode). Like every engine object they are shared, and count as gone
// once destroyed: destroying an asset (unloading its bundle with its objects, or
// Resources::unloadAsset) also frees what it holds.
//
// Kinds: TextAsset (bytes), DataAsset (one typed record), ObjectTemplate (ObjectTemplate.h).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/PropertyValue.h"
#include "engine/bundle/Records.h"
#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
public:
    const char* typeName() const override { return "Asset"; }
    // Whether this is an ObjectTemplate (asked on every unload; cheaper than a cast).
    virtual bool isObjectTemplate() const { return false; }
    Asset* asAsset() final { return this; }

protected:
    explicit Asset(std::string name) : Object(std::move(name)) {}
    // Frees the asset's content; runs once, when it is destroyed.
    virtual void releaseContent() {}

private:
    void markDestroyed() final;
};

class TextAsset final : public Asset {
public:
    TextAsset(std::string name, std::string bytes) : Asset(std::move(name)), bytes_(std::move(bytes)) {}
    const char* typeName() const override { return "TextAsset"; }

    // The bytes as stored (compiled chunks, JSON, plain text alike).
    std::string_view bytes() const { return bytes_; }
    std::string_view text() const { return bytes_; }

private:
    void releaseContent() override { std::string().swap(bytes_); }

    std::string bytes_;
};

// A typed record for the kinds later subsystems give meaning to: "Sprite", "AnimationClip",
// "Material", "Shader", "AudioClip"...
class DataAsset final : public Asset {
public:
    DataAsset(std::string name, DataRecord record) : Asset(std::move(name)), record_(std::move(record)) {}
    const char* typeName() const override { return "DataAsset"; }

    const std::string& dataType() const { return record_.type; }
    const std::vector<Property>& properties() const { return record_.properties; }
    const PropertyValue* find(std::string_view property) const { return findProperty(record_.properties, property); }
    template <class T>
    std::optional<T> get(std::string_view property) const {
        const PropertyValue* value = find(property);
        return value ? propertyAs<T>(*value) : std::nullopt;
    }

private:
    void releaseContent() override { record_ = {}; }

    DataRecord record_;
};

}  // namespace engine
