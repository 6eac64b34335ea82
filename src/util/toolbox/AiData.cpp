/*
 * Holds AI records per character id in one process-wide store and appends them to a text log on
 * request. ChangeWriteState must switch recording on before AddDic keeps anything. Neither
 * switching it off nor writing the log empties the lists, so a second writeLog repeats the records
 * still held.
 */
#include "util/toolbox/AiData.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "util/data/AtomicFile.h"

namespace util {
namespace {

struct Trace {
    std::map<int32_t, std::deque<ACState>> dic;
    bool canWrite = false;
};

Trace& trace() {
    static Trace value;
    return value;
}

}  // namespace

// A range test is enough because the enumerators run from -1 to 4 without a gap; a new one beyond
// either end must move the bound.
bool isDefinedAiState(int32_t value) {
    return value >= static_cast<int32_t>(AI_STATE::NOSET) && value <= static_cast<int32_t>(AI_STATE::IDLE);
}

void AiData::AddDic(int32_t gid, const ACState& ac_state) {
    if (!trace().canWrite) return;
    auto& list = trace().dic[gid];
    // Dropping before adding keeps the list at 1000 records at most.
    if (list.size() >= writeLength) list.pop_front();
    list.push_back(ac_state);
}

void AiData::ChangeWriteState(bool state) { trace().canWrite = state; }

bool AiData::canWrite() { return trace().canWrite; }

void AiData::ClearAiData() { trace().dic.clear(); }

// Uses find because operator[] would add an empty list for an unknown id. The reference is to the
// live list, so ClearAiData invalidates it.
const std::deque<ACState>& AiData::records(int32_t gid) {
    static const std::deque<ACState> none;
    auto found = trace().dic.find(gid);
    return found == trace().dic.end() ? none : found->second;
}

std::string AiData::logPath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "ai_log.txt").string();
}

bool AiData::writeLog(int32_t gid) {
    const auto& list = records(gid);
    // Having nothing to write counts as success and leaves the file untouched.
    if (list.empty()) return true;
    // The log is rewritten whole through a temporary file, so a crash leaves the old log or
    // the new one, never a torn record.
    const std::string path = logPath();
    std::string text;
    if (std::ifstream old(path, std::ios::binary); old) {
        std::ostringstream content;
        content << old.rdbuf();
        text = content.str();
    }
    text += std::string(41, '-');
    text += '\n';
    for (const ACState& r : list)
        text += fmt::format("帧数：{0} gid：{1} 状态：{2} 是否执行A：{3} 第几个A：{4}\n", r.frame_count, gid,
                            static_cast<int32_t>(r.ai_state), r.ca_result ? "True" : "False", r.do_a);
    std::string error;
    if (writeFileAtomically(path, text, &error)) return true;
    engine::Log::error(fmt::format("the AI log could not be written to {}: {}", path, error));
    return false;
}

void AiData::clearLog() {
    // With the error_code a file-system failure does not throw; the outcome is ignored.
    std::error_code ec;
    std::filesystem::remove(logPath(), ec);
}

}  // namespace util
