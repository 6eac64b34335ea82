/*
 * Keeps recent AI decisions in memory, one queue per id, and appends a queue to a text log on
 * request. AddDic records only while the write flag is on; WriteLog takes its entries through
 * records and its target from logPath. The state itself is made by parts::aiData and reached
 * through owned.
 */
#include "presentation/gameplay/AiData.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "util/data/AtomicFile.h"

namespace presentation {
namespace {

constinit engine::Owned<AiDataState> owned{"the AI decision log", "presentation::GameplayRuntime"};

}  // namespace

void AiData::AddDic(int32_t gid, const ACState& ac_state) {
    auto& state = owned.current();
    if (!state._canWrite) return;
    auto& list = state._dic[gid];
    // Dropping the oldest entry before adding keeps the queue at its limit: the 1001st record
    // pushes out the first.
    if (static_cast<int32_t>(list.size()) >= writeLength) list.pop_front();
    list.push_back(ac_state);
}

void AiData::ChangeWriteState(bool _state) { owned.current()._canWrite = _state; }
bool AiData::canWrite() { return owned.current()._canWrite; }
void AiData::ClearAiData() { owned.current()._dic.clear(); }

// The pointer leads into the live map, so ClearAiData leaves it dangling and AddDic changes what
// it shows.
const std::deque<ACState>* AiData::records(int32_t gid) {
    auto& dic = owned.current()._dic;
    auto it = dic.find(gid);
    return it == dic.end() ? nullptr : &it->second;
}

std::optional<std::string> AiData::logPath() {
    using engine::RuntimePlatform;
    // Stays null on a platform not listed below, which means there is no log there.
    const std::string* directory = nullptr;
    switch (engine::Application::platform()) {
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer: directory = &engine::Application::persistentDataPath(); break;
        case RuntimePlatform::LinuxPlayer:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::LinuxEditor:
        case RuntimePlatform::OSXEditor: directory = &engine::Application::dataPath(); break;
    }
    if (!directory || directory->empty()) return std::nullopt;
    return (std::filesystem::path(*directory) / "ai_log.txt").string();
}

// Having nothing to write, or no log on this platform, counts as success. The records stay in
// memory afterwards, so a second call appends them again.
bool AiData::WriteLog(int32_t gid) {
    const auto* list = records(gid);
    if (!list || list->empty()) return true;
    auto path = logPath();
    if (!path) return true;
    // The write replaces the whole file, so the old text has to be read in first. A file that does
    // not exist yet simply leaves this empty.
    std::string bytes;
    if (std::ifstream old(*path, std::ios::binary); old) {
        std::ostringstream content;
        content << old.rdbuf();
        bytes = content.str();
    }
    bytes += std::string(41, '-') + "\n";
    for (const auto& record : *list)
        bytes += fmt::format("帧数：{} gid：{} 状态：{} 是否执行A：{} 第几个A：{}\n", record.frame_count, gid,
                             static_cast<int32_t>(record.ai_state), record.ca_result ? "True" : "False", record.do_a);
    std::string error;
    if (util::writeFileAtomically(*path, bytes, &error)) return true;
    engine::Log::error("AI log not written: " + error);
    return false;
}

void AiData::ClearLog() {
    if (auto path = logPath()) {
        // Taking an error code keeps remove from throwing when the file cannot be deleted.
        std::error_code ignored;
        std::filesystem::remove(*path, ignored);
    }
}

engine::OwnedPart parts::aiData() { return owned.create(); }

}  // namespace presentation
