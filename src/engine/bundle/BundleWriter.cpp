/*
 * Collects named entries in memory and lays them out as one bundle: header, table of contents,
 * then the entries' bytes in the order added. The add calls check and encode a record before
 * storing it, and owners can be set only between entries already added. Building changes none of
 * the entries, so it can be repeated after more are added. Writing to a file builds the complete
 * bundle first, so a refusal there touches no file.
 */
#include "engine/bundle/BundleWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "engine/bundle/ByteCodec.h"
#include "engine/bundle/Crc32c.h"
#include "engine/bundle/RecordCodec.h"

namespace engine {
namespace {

using bundle_detail::ByteWriter;
namespace format = bundle_format;

bool writeAll(std::FILE* file, std::string_view bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

BundleWriter::BundleWriter(std::string bundleName) : bundleName_(std::move(bundleName)) {}

bool BundleWriter::refuse(std::string reason) {
    error_ = std::move(reason);
    return false;
}

bool BundleWriter::add(BundleEntryKind kind, std::string name, std::string bytes) {
    if (name.empty() || name.size() > format::maxNameLength) return refuse("bad entry name '" + name + "'");
    if (byName_.count(name)) return refuse("duplicate entry name '" + name + "'");
    if (bytes.size() > UINT32_MAX) return refuse("entry '" + name + "' is larger than 4 GiB");
    // The map copies the name before the next line moves it into the entry. The stored index stays
    // right because entries are only appended.
    byName_.emplace(name, static_cast<uint32_t>(entries_.size()));
    entries_.push_back(Entry{kind, std::move(name), std::move(bytes)});
    return true;
}

bool BundleWriter::addText(std::string name, std::string bytes) {
    return add(BundleEntryKind::Text, std::move(name), std::move(bytes));
}

// The tree is validated before it is encoded, so a refused template leaves the entry list
// unchanged.
bool BundleWriter::addTemplate(std::string name, const ObjectTreeRecord& tree) {
    if (auto problem = validateObjectTree(tree, TreeShape::Template); !problem.empty())
        return refuse("template '" + name + "': " + problem);
    return add(BundleEntryKind::Template, std::move(name), encodeObjectTree(tree));
}

bool BundleWriter::addScene(std::string path, const ObjectTreeRecord& tree) {
    if (auto problem = validateObjectTree(tree, TreeShape::Scene); !problem.empty())
        return refuse("scene '" + path + "': " + problem);
    return add(BundleEntryKind::Scene, std::move(path), encodeObjectTree(tree));
}

bool BundleWriter::addData(std::string name, const DataRecord& record) {
    if (auto problem = validateDataRecord(record); !problem.empty())
        return refuse("data '" + name + "': " + problem);
    return add(BundleEntryKind::Data, std::move(name), encodeDataRecord(record));
}

bool BundleWriter::setOwner(std::string_view subAsset, std::string_view owner) {
    auto sub = byName_.find(subAsset);
    auto main = byName_.find(owner);
    if (sub == byName_.end() || main == byName_.end()) return refuse("setOwner: unknown entry");
    Entry& subEntry = entries_[sub->second];
    Entry& mainEntry = entries_[main->second];
    // The owner must not have an owner itself; the loop below checks the other direction, that the
    // new sub-asset owns nothing. Together they keep ownership one level deep whatever the order
    // of calls: after B is put under A, neither C under B nor A under C is accepted.
    if (sub->second == main->second || subEntry.kind == BundleEntryKind::Scene ||
        mainEntry.kind == BundleEntryKind::Scene || mainEntry.owner != format::noOwner)
        return refuse("'" + subEntry.name + "' cannot be a sub-asset of '" + mainEntry.name + "'");
    for (const auto& entry : entries_)
        if (entry.owner == sub->second) return refuse("'" + subEntry.name + "' has sub-assets of its own");
    subEntry.owner = main->second;
    return true;
}

bool BundleWriter::build(std::string& out) {
    if (bundleName_.empty() || bundleName_.size() > format::maxNameLength)
        return refuse("bad bundle name '" + bundleName_ + "'");
    // The table's length is needed before the table is written, because its entries hold offsets
    // that count from the bundle's start. The 2 is the length field ahead of the bundle name, so
    // the name "ui" contributes 4 bytes. This sum must match exactly what the writes below
    // produce.
    uint64_t tocSize = 2 + bundleName_.size();
    for (const auto& entry : entries_) tocSize += format::entryFixedSize + entry.name.size();
    if (tocSize > UINT32_MAX || entries_.size() > UINT32_MAX) return refuse("the table of contents outgrows the format");

    std::string toc;
    toc.reserve(tocSize);
    ByteWriter t(toc);
    t.name(bundleName_);
    // Entry bytes follow the table without padding. If the first entry has 10 bytes and the second
    // 5, the second starts 10 bytes after the table, and the offset finally ends 15 bytes after
    // it, which is the bundle's total size.
    uint64_t offset = format::headerSize + tocSize;
    for (const auto& entry : entries_) {
        t.u8(static_cast<uint8_t>(entry.kind));
        t.u8(0);
        t.name(entry.name);
        t.u32(entry.owner);
        t.u64(offset);
        t.u32(static_cast<uint32_t>(entry.bytes.size()));
        t.u32(crc32c(entry.bytes));
        offset += entry.bytes.size();
    }

    out.clear();
    out.reserve(offset);
    ByteWriter h(out);
    h.bytes({format::magic, sizeof format::magic});
    h.u16(format::version);
    h.u16(0);
    h.u32(static_cast<uint32_t>(entries_.size()));
    h.u64(offset);
    h.u32(static_cast<uint32_t>(toc.size()));
    h.u32(crc32c(toc));
    h.u32(0);
    // The argument is computed from what `out` holds so far, which is every header field before
    // this one, so this must remain the last header write.
    h.u32(crc32c(out));
    out += toc;
    for (const auto& entry : entries_) out += entry.bytes;
    return true;
}

bool BundleWriter::writeFile(const std::string& path, std::string_view prefix) {
    std::string bytes;
    if (!build(bytes)) return false;
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return refuse("cannot write '" + temporary + "': " + std::strerror(errno));
    // The data is flushed from the stdio buffer and then synced to disk before the rename, so the
    // final name is not given to contents still waiting to be written.
    bool ok = writeAll(file, prefix) && writeAll(file, bytes) && std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    // fclose stands first in the condition so that the file is closed even after a failed write.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is taken before remove(), which may change errno.
        std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return refuse("cannot write '" + path + "': " + reason);
    }
    return true;
}

}  // namespace engine
