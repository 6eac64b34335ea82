// UtilProxy: the local data files.
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "util/data/DataFiles.h"
#include "util/data/UtilProxy.h"

namespace util {
namespace {

using serialize::TBinaryData;

// Level data has a buffer of its own, so readLevelData leaves the bytes last handed out by
// readData alone, and the other way round.
struct DataState {
    std::shared_ptr<TBinaryData> rval = std::make_shared<TBinaryData>(1);
    std::shared_ptr<TBinaryData> level_val = std::make_shared<TBinaryData>(1);
    std::function<void()> diskFull;
};

DataState& state() {
    static DataState s;
    return s;
}

DataFiles files() { return DataFiles(engine::Application::persistentDataPath()); }

// The view starts at the read position, so bytes already consumed from the buffer are not saved,
// and the position itself stays put. It points into the buffer's own storage and is valid only
// while that storage is.
std::string_view unreadBytes(const TBinaryData& bin) {
    if (bin.Size() <= 0 || !bin.Buff()) return {};
    return {reinterpret_cast<const char*>(bin.Buff()->data()) + bin.ReadPos(), static_cast<size_t>(bin.Size())};
}

void reportSaveFailure(const std::string& error) {
    engine::Log::info("save fail:");
    engine::Log::info(error);
    // The save already failed; the notification failing too must not reach the caller.
    if (auto& handler = state().diskFull) engine::Log::guarded(handler, "unknown exception in disk_is_full");
}

// Makes `target` adopt the bytes: read position 0, write position at their length.
std::shared_ptr<TBinaryData> adopt(const std::shared_ptr<TBinaryData>& target, const std::string& bytes) {
    // The length goes to Reset as an int32, so it is checked before that cast.
    if (bytes.size() > static_cast<size_t>(serialize::ByteArray::MaxLength()))
        throw std::runtime_error("UtilProxy: saved data too large");
    auto array = serialize::MakeByteArray(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    target->Reset(array, 0, static_cast<int32_t>(bytes.size()));
    return target;
}

}  // namespace

void UtilProxy::setDiskFullHandler(std::function<void()> handler) { state().diskFull = std::move(handler); }

void UtilProxy::saveData(const std::string& _key, const Buffer& bin) {
    if (!bin) return;
    std::string error;
    if (!files().saveData(_key, unreadBytes(*bin), &error)) reportSaveFailure(error);
}

UtilProxy::Buffer UtilProxy::readData(const std::string& _key) {
    DataFiles data = files();
    std::string bytes = DataFiles::readOrCreate(data.dataPath(_key));
    engine::Log::info("save 0 ");
    // The copy is consulted only when the main file yields no bytes. If both are empty, rval is
    // left as the last successful read filled it.
    if (bytes.empty()) bytes = DataFiles::readOrCreate(data.copyPath(_key));
    if (bytes.empty()) return nullptr;
    return adopt(state().rval, bytes);
}

std::optional<std::string> UtilProxy::saveLevel(const std::string& _key, const Buffer& bin) {
    if (!bin) return std::nullopt;
    // An own copy rather than the view, because the bytes are returned and must not depend on the
    // caller's buffer.
    std::string bytes(unreadBytes(*bin));
    std::string error;
    if (!files().saveLevel(_key, bytes, &error)) reportSaveFailure(error);
    return bytes;
}

UtilProxy::Buffer UtilProxy::readLevelData(const std::string& _key) {
    std::string bytes = DataFiles::readOrCreate(files().levelPath(_key));
    if (bytes.empty()) return nullptr;
    return adopt(state().level_val, bytes);
}

void UtilProxy::clearLevelData(const std::string& _key) { files().clearLevel(_key); }

namespace detail {
// Assigning a whole new state also replaces both buffers, so one that a caller still holds from an
// earlier read keeps its contents. The disk-full handler goes back to none.
void resetDataState() { state() = DataState{}; }
}  // namespace detail

}  // namespace util
