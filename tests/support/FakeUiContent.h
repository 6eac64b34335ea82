#pragma once
// Content for the UI toolkit's loads without the content system: files by address, served
// as text assets one frame after they are asked for (or at once), in the order asked. An
// address without a file fails its load. Records every address asked for.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bundle/Asset.h"
#include "engine/time/Player.h"
#include "engine/ui/UiPackageFormat.h"
#include "engine/ui/UiToolkit.h"

class FakeUiContent {
public:
    explicit FakeUiContent(bool immediate = false) : immediate_(immediate) {
        engine::ui::UiToolkit::setContentLoader([this](const std::string& address, engine::ui::UiToolkit::ContentLoaded done) {
            asked.push_back(address);
            if (immediate_) deliver(address, done);
            else queued_.emplace_back(address, std::move(done));
        });
        engine::Player::addSystem(engine::PlayerPhase::PreUpdate, [this] { flush(); });
    }

    // A package at the toolkit's address for `name` (folder and file named after it).
    void package(const std::string& name, const std::vector<std::string>& dependencies,
                 const std::vector<std::pair<std::string, std::string>>& resources = {}) {
        std::string source = "{\"dependencies\": [";
        for (size_t i = 0; i < dependencies.size(); ++i) source += (i ? ",\"" : "\"") + dependencies[i] + "\"";
        source += "], \"resources\": [";
        for (size_t i = 0; i < resources.size(); ++i)
            source += (i ? "," : "") + std::string("{\"name\":\"") + resources[i].first + "\",\"file\":\"" +
                      resources[i].second + "\"}";
        source += "]}";
        std::string error;
        auto compiled = engine::ui::compilePackageSource(source, name, folder(name), error);
        if (!compiled) throw std::runtime_error(error);
        files[folder(name) + "/" + name + std::string(engine::ui::kDescriptionSuffix)] = *compiled;
    }
    static std::string folder(const std::string& name) { return "Assets/Libraries/UI/" + name; }

    // Package names in the order their descriptions were asked for.
    std::vector<std::string> packageOrder() const {
        std::vector<std::string> names;
        for (const auto& address : asked)
            if (address.ends_with(engine::ui::kDescriptionSuffix)) {
                std::string file = address.substr(address.rfind('/') + 1);
                names.push_back(file.substr(0, file.size() - engine::ui::kDescriptionSuffix.size()));
            }
        return names;
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> asked;

private:
    void flush() {
        auto due = std::move(queued_);
        queued_.clear();
        for (auto& [address, done] : due) deliver(address, done);
    }
    void deliver(const std::string& address, const engine::ui::UiToolkit::ContentLoaded& done) {
        auto found = files.find(address);
        if (found == files.end()) {
            done(nullptr, nullptr);
            return;
        }
        auto keep = std::make_shared<int>(0);
        done(std::make_shared<engine::TextAsset>(address, found->second), keep);
    }

    bool immediate_;
    std::vector<std::pair<std::string, engine::ui::UiToolkit::ContentLoaded>> queued_;
};
