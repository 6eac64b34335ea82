#pragma once
// Loads UI packages by name for the scripts and the sound manager: a package once per
// process, its dependencies one after another (in list order, depth first), and every
// waiting caller told once the whole set is present. Also takes over the destruction of
// textures and clips that the toolkit drops (init), so their lifetime stays with the
// content system that loaded them.
//
// Callers are identified for "held once however often it is added" by the identity they
// give (the scripts' function; none: every add is a new caller).
//
// State kept by resource::ResourceRuntime; main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiPackages.h"

namespace resource {

class UIManager {
public:
    using Package = std::shared_ptr<engine::ui::UiPackage>;
    struct PackageCallback {
        std::function<void(const Package&)> call;
        const void* identity = nullptr;
    };

    static constexpr std::string_view UIPath = "Assets/Libraries/UI/{0}/{0}";

    class UIItem : public std::enable_shared_from_this<UIItem> {
    public:
        UIItem(std::string pkgName, std::string path) : path(std::move(path)), pkgName(std::move(pkgName)) {}

        std::string path;
        std::string pkgName;
        bool isLoaded = false;
        std::vector<std::shared_ptr<UIItem>> dependPakgs;
        bool allLoaded = false;
        std::vector<PackageCallback> callBacks;

        void addCallBack(PackageCallback callBack);
        void Load();
        void Loaded(const Package& pkg);
    };

    static void init();
    static void loadUI(const std::string& pkgName, PackageCallback callBack);
    static void removeUIPkg(const std::string& pkgName);

    // "Assets/Libraries/UI/Main/Main" for "Main".
    static std::string pathOf(std::string_view pkgName);
    static const std::map<std::string, std::shared_ptr<UIItem>, std::less<>>& uiPkgDis();
    // Textures and clips handed over by the toolkit since start (the hooks do nothing else).
    static int64_t releasedTextures();
    static int64_t releasedClips();

    // Makes the toolkit load through the script-facing loader (done by the resource runtime).
    static void installContentLoader();
};

}  // namespace resource
