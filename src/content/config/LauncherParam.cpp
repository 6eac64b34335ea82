/*
 * Loads the launcher parameters from the data folder on demand and shares one immutable record
 * among callers. launcherParam() fills the kept pointer when it is empty, and reload() empties it
 * again.
 */
#include "content/config/LauncherParam.h"

#include <fmt/format.h>

#include "content/ContentParts.h"
#include "content/config/ContentLog.h"
#include "content/config/FileAccess.h"
#include "content/config/Json.h"
#include "content/config/SafeFileName.h"
#include "engine/app/Application.h"

namespace content {
namespace {

// Read on first use, and again after reload().
struct KeptRecord {
    // Null means not read yet.
    std::shared_ptr<const LauncherParam> record;
};

constinit engine::Owned<KeptRecord> owned{"the launcher parameters", "content::ContentRuntime"};
std::shared_ptr<const LauncherParam>& kept() { return owned.current().record; }

// Never returns null, so defaults taken after a failure are kept too, and the file is not tried
// again until reload().
std::shared_ptr<const LauncherParam> readRecord() {
    std::string path = LauncherParam::resourcePath();
    std::string text;
    std::string error;
    switch (readWholeFile(path, text, error)) {
        // A missing file is a normal case and is not logged.
        case ReadResult::Missing: return std::make_shared<LauncherParam>();
        case ReadResult::Failed: break;
        case ReadResult::Read: {
            auto record = std::make_shared<LauncherParam>();
            // On failure the partly filled record is dropped, and a fresh one is returned below.
            if (json::fromJsonInPlace(text, *record, error)) return record;
            error = fmt::format("{}: {}", path, error);
            break;
        }
    }
    contentLog(engine::LogSeverity::Error, error);
    return std::make_shared<LauncherParam>();
}

}  // namespace

engine::OwnedPart parts::launcherParam() { return owned.create(); }

std::shared_ptr<const LauncherParam> LauncherParam::launcherParam() {
    // A reference, so that the assignment below fills the kept pointer itself.
    auto& record = kept();
    if (!record) record = readRecord();
    return record;
}

std::string LauncherParam::resourcePath() { return engine::Application::dataPath() + "/Resources/LauncherParam.json"; }

// Callers still holding the earlier record keep it alive and unchanged.
void LauncherParam::reload() { kept().reset(); }

bool LauncherParam::onDeserialized(std::string& error) {
    // Empty and "taptap" pass; "a/b" is refused.
    if (isSafeChannel(channel)) return true;
    error = fmt::format("LauncherParam: unsafe channel \"{}\"", channel);
    return false;
}

// Built once, on the first call; the order here is the order of keys when written.
const json::RecordSchema& LauncherParam::jsonSchema() {
    static const json::RecordSchema schema{"LauncherParam",
                                           {
                                               json::field<&LauncherParam::release>("release"),
                                               json::field<&LauncherParam::aab>("aab"),
                                               json::field<&LauncherParam::channel>("channel"),
                                               json::field<&LauncherParam::unZipSize>("unZipSize"),
                                               json::optionalField<&LauncherParam::publisherKeys>("publisherKeys"),
                                           }};
    return schema;
}

}  // namespace content
