/*
 * Ties the property names found in level data to the fields of the environment components and the
 * camera drag component. Each define call gives a type name and a chain of properties, mostly
 * plain member pointers. Where a value needs checking, a function takes its place and returns
 * false to refuse the value, leaving the field unchanged. References to other objects are stored
 * as paths; DayNightSetting, for one, resolves its lights from them in awake.
 */
#include "presentation/environment/EnvironmentComponentTypes.h"

#include "engine/bundle/ComponentTypes.h"
#include "input/camera/CameraDragComonent.h"
#include "presentation/environment/BlenderParam.h"
#include "presentation/environment/DayNightSetting.h"
#include "presentation/environment/GerstnerWavesScript.h"
#include "presentation/environment/SceneRoot.h"
#include "presentation/environment/ShaderUnScaleTime.h"
#include "presentation/environment/StaticBatch.h"
#include "presentation/environment/Water.h"

namespace environment {
namespace {

// Builds a setter for an enum field that accepts whole numbers from `first` to `last`, both
// included. The field pointer and bounds are captured by value, so the returned function outlives
// this call. For dayNight with bounds 0 and 3, the value 3 stores Dusk, while 4 is refused and the
// field keeps what it had.
template <class T, class E>
std::function<bool(T&, const engine::PropertyValue&)> enumProperty(E T::*field, int32_t first, int32_t last) {
    return [field, first, last](T& component, const engine::PropertyValue& value) {
        auto number = engine::propertyAs<int32_t>(value);
        // The range check has to precede the cast, which would itself accept numbers that name no
        // enumerator. A value that cannot be read as int32_t is refused here as well.
        if (!number || *number < first || *number > last) return false;
        component.*field = static_cast<E>(*number);
        return true;
    };
}

}  // namespace

// Type names come from each class's kTypeName, so the registered name and the class constant
// cannot drift apart. Property strings, in contrast, must match the level data exactly; renaming a
// field does not rename its property.
void registerEnvironmentComponentTypes() {
    engine::ComponentTypes::define<SceneRoot>(SceneRoot::kTypeName)
        .property("file", &SceneRoot::file)
        .property("group_off", &SceneRoot::group_off)
        .property("group_rot", &SceneRoot::group_rot)
        .type()
        .anyProperty([](engine::Component& component, std::string_view name, const engine::PropertyValue& value) {
            // Receives the property's name along with its value and hands both to `authored`,
            // whose answer decides acceptance. The handler is given the base Component, and the
            // static cast relies on being registered for SceneRoot alone.
            return static_cast<SceneRoot&>(component).authored.set(name, value);
        });

    // sunSource and viceLight go to the path strings, not to the light pointers of the same names,
    // because the lights can be looked up only once the level is built. The bounds of fogMode
    // start at 1, so 0 is refused and the Linear default stays.
    engine::ComponentTypes::define<DayNightSetting>(DayNightSetting::kTypeName)
        .property("dayNight", enumProperty(&DayNightSetting::dayNight, 0, 3))
        .property("skyboxColor", &DayNightSetting::skyboxColor)
        .property("sunSource", &DayNightSetting::sunSourcePath)
        .property("viceLight", &DayNightSetting::viceLightPath)
        .property("shadowColor", &DayNightSetting::shadowColor)
        .property("ambientColor", &DayNightSetting::ambientColor)
        .property("fogColor", &DayNightSetting::fogColor)
        .property("fogMode", enumProperty(&DayNightSetting::fogMode, 1, 3))
        .property("fogStart", &DayNightSetting::fogStart)
        .property("fogEnd", &DayNightSetting::fogEnd)
        .property("preview", &DayNightSetting::preview);

    // Some of these values are only starting points. _meshSize gives way to the mesh's height when
    // there is a mesh, and materialIndex to the lowest slot not held by another BlenderParam. The
    // colours and numbers are kept at start if isRed is authored true; otherwise the first read of
    // the material replaces them. renderType takes effect when changeShader is called.
    engine::ComponentTypes::define<BlenderParam>(BlenderParam::kTypeName)
        .property("_meshSize", &BlenderParam::_meshSize)
        .property("baseColor", &BlenderParam::baseColor)
        .property("randomColor", &BlenderParam::randomColor)
        .property("specularColor", &BlenderParam::specularColor)
        .property("gradientEdge", &BlenderParam::gradientEdge)
        .property("gradientBottom", &BlenderParam::gradientBottom)
        .property("transparent", &BlenderParam::transparent)
        .property("random", &BlenderParam::random)
        .property("emission", &BlenderParam::emission)
        .property("materialIndex", &BlenderParam::materialIndex)
        .property("isRed", &BlenderParam::isRed)
        .property("renderType", enumProperty(&BlenderParam::renderType, 0, 1));

    engine::ComponentTypes::define<GerstnerWavesScript>(GerstnerWavesScript::kTypeName)
        .property("numberOfWaves",
                  [](GerstnerWavesScript& waves, const engine::PropertyValue& value) {
                      auto count = engine::propertyAs<int32_t>(value);
                      // MaxWaveCount is the size of the wave arrays, so 100 is accepted and 101
                      // refused. After a refusal the component keeps its default of 10 waves.
                      if (!count || *count < 0 || *count > GerstnerWavesScript::MaxWaveCount) return false;
                      waves.numberOfWaves = *count;
                      return true;
                  })
        .property("speed", &GerstnerWavesScript::speed)
        .property("maxAmplitude", &GerstnerWavesScript::maxAmplitude)
        .property("minAmplitude", &GerstnerWavesScript::minAmplitude)
        .property("maxLambda", &GerstnerWavesScript::maxLambda)
        .property("targetPoint", &GerstnerWavesScript::targetPoint)
        .property("useRandomDirections", &GerstnerWavesScript::useRandomDirections)
        .property("g", &GerstnerWavesScript::g)
        .property("waterDepth", &GerstnerWavesScript::waterDepth);

    // The authored name is simpleWater, but the field behind it holds a path.
    engine::ComponentTypes::define<Water>(Water::kTypeName).property("simpleWater", &Water::simpleWaterPath);
    // This type and the next have no authored properties; they are defined by name alone.
    engine::ComponentTypes::define<ShaderUnScaleTime>(ShaderUnScaleTime::kTypeName);
    engine::ComponentTypes::define<StaticBatch>(StaticBatch::kTypeName);

    using input::CameraDragComonent;
    // center and camera are stored as paths too, and cameraMove accepts 0 to 4.
    engine::ComponentTypes::define<CameraDragComonent>(CameraDragComonent::kTypeName)
        .property("center", &CameraDragComonent::centerPath)
        .property("camera", &CameraDragComonent::cameraPath)
        .property("cameraMove", enumProperty(&CameraDragComonent::cameraMove, 0, 4))
        .property("minRotX", &CameraDragComonent::minRotX)
        .property("maxRotX", &CameraDragComonent::maxRotX)
        .property("minDis", &CameraDragComonent::minDis)
        .property("maxDis", &CameraDragComonent::maxDis)
        .property("isUpdate", &CameraDragComonent::isUpdate)
        .property("speed", &CameraDragComonent::speed);
}

}  // namespace environment
