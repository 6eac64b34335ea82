#pragma once
// The material of an effect renderer as the effects need it: a shader name and named
// colour and float properties. A renderer's `material()` is its own copy, made from the
// shared one on first use, so changing it leaves other renderers alone.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

struct EffectMaterial {
    std::string shader;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;

    bool hasProperty(std::string_view name) const { return colors.count(name) > 0 || floats.count(name) > 0; }
    Color getColor(std::string_view name) const {
        auto it = colors.find(name);
        return it == colors.end() ? Color() : it->second;
    }
    void setColor(const std::string& name, const Color& color) { colors[name] = color; }
    float getFloat(std::string_view name) const {
        auto it = floats.find(name);
        return it == floats.end() ? 0.0f : it->second;
    }
    void setFloat(const std::string& name, float value) { floats[name] = value; }
};

// What renderers of effects share: the shared material and the per-renderer copy.
class EffectRendererBase : public Behaviour {
public:
    const std::shared_ptr<EffectMaterial>& sharedMaterial() const { return shared_; }
    void setSharedMaterial(std::shared_ptr<EffectMaterial> material) {
        shared_ = std::move(material);
        own_.reset();
    }
    // This renderer's own copy (made on first use; an empty material without a shared one).
    EffectMaterial& material() {
        if (!own_) own_ = std::make_shared<EffectMaterial>(shared_ ? *shared_ : EffectMaterial{});
        return *own_;
    }
    bool hasOwnMaterial() const { return own_ != nullptr; }

protected:
    std::shared_ptr<EffectMaterial> shared_;
    std::shared_ptr<EffectMaterial> own_;
};

class ParticleSystemRenderer final : public EffectRendererBase {
public:
    const char* typeName() const override { return "ParticleSystemRenderer"; }
    std::shared_ptr<Component> clone() const override {
        auto copy = std::make_shared<ParticleSystemRenderer>();
        copy->shared_ = shared_;
        return copy;
    }
};

}  // namespace engine
