#pragma once
// Content-update tests on a hand-driven clock against an in-memory server: a scratch device
// (package, download directory and temporary cache in a fresh temporary directory), the
// scheduler and the downloader switched on, and builders for catalogues whose files the
// fake server serves.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "content/catalogue/Manifest.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/config/Json.h"
#include "content/catalogue/Version.h"
#include "content/catalogue/Versions.h"
#include "content/config/Assets.h"
#include "content/config/Utility.h"
#include "content/download/Downloader.h"
#include "content/request/RequestScheduler.h"
#include "engine/app/Application.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "support/ContentDeviceTest.h"

namespace content::testing {

class UpdateFixture : public ContentDeviceTest {
protected:
    UpdateFixture() : ContentDeviceTest("update") {
        RequestScheduler::enable();
        Downloader::enable();
    }

    static std::string downloaded(std::string_view file) { return Assets::getDownloadDataPath(file); }



    // A bundle record for `bytes`, served by the fake server under `file`.
    ManifestBundle servedBundle(const std::string& file, const std::string& bytes, std::string packType = {}) {
        fake->serve(url(file), bytes);
        ManifestBundle bundle;
        bundle.bundleName = file;
        bundle.file = file;
        bundle.hash = md5(bytes);
        bundle.size = bytes.size();
        bundle.packType = std::move(packType);
        return bundle;
    }

    // A one-group catalogue holding `bundles` (the manifest attached, not written anywhere).
    static std::shared_ptr<Versions> catalogue(const std::vector<ManifestBundle>& bundles, std::string group = "base") {
        auto manifest = std::make_shared<Manifest>();
        for (const auto& bundle : bundles) manifest->addBundle(bundle);
        auto version = std::make_shared<Version>();
        version->name = std::move(group);
        version->file = version->name + ".json";
        version->manifest = manifest;
        auto versions = std::make_shared<Versions>();
        versions->versionHeader = "1.0";
        versions->set(version);
        return versions;
    }

    // A group whose manifest (holding `bundles`) the server serves under its build name.
    std::shared_ptr<Version> servedGroup(const std::string& name, const std::vector<ManifestBundle>& bundles, int32_t minVer = 0) {
        Manifest manifest;
        for (const auto& bundle : bundles) manifest.addBundle(bundle);
        std::string bytes = json::toJson(manifest);
        auto version = std::make_shared<Version>();
        version->name = name;
        version->maxVer = "1";
        version->minVer = minVer;
        version->hash = md5(bytes);
        version->size = bytes.size();
        version->file = version->getFileName();
        fake->serve(url(version->file), bytes);
        manifestBytes[version->file] = bytes;
        return version;
    }
    // A version list of `groups`, served under `file`; the update information naming it.
    UpdateInfo servedList(const std::vector<std::shared_ptr<Version>>& groups, const std::string& file = "versions_2.json",
                          int64_t timestamp = 2000, std::string header = "1.0") {
        Versions list;
        list.versionHeader = std::move(header);
        for (const auto& group : groups) list.set(std::make_shared<Version>(*group));
        list.timestamp = timestamp;
        std::string bytes = json::toJson(list);
        fake->serve(url(file), bytes);
        listBytes[file] = bytes;
        UpdateInfo info;
        info.file = file;
        info.hash = md5(bytes);
        info.size = bytes.size();
        return info;
    }
    std::map<std::string, std::string> manifestBytes;
    std::map<std::string, std::string> listBytes;

    template <class Done>
    bool runUntil(Done done, int limit = 60) {
        for (int i = 0; i < limit && !done(); ++i) frame();
        return done();
    }

    size_t sentCount(std::string_view file) const {
        size_t count = 0;
        for (const auto& sent : fake->sent()) count += sent.url == url(file);
        return count;
    }

};

}  // namespace content::testing
