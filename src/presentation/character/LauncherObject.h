#pragma once
// The Launcher's object, under which the host parks its own objects (the part pool, the
// model views' roots). Found by its component's type name, since the boot sits above
// presentation; none when no Launcher is alive (the objects then stay scene roots).
namespace engine {
class Transform;
}

namespace presentation {

engine::Transform* launcherTransform();

}  // namespace presentation
