/*
 * Lends out render textures and keeps every one it makes in a list, so that a later request can
 * reuse it. getTemporary scans for a free entry that fits and adds a new one if there is none;
 * releaseTemporary only clears the entry's inUse flag. Entries are never removed, so the pool's
 * shared_ptr keeps each texture alive for as long as the state exists.
 */
#include "engine/render/RenderTexturePool.h"

#include <algorithm>
#include <vector>

#include "engine/EngineParts.h"

namespace engine {
namespace {

struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    // True while the texture is lent out. Dropping the borrowed pointer doesn't clear it; only
    // releaseTemporary does.
    bool inUse = false;
};

struct RenderTexturePoolState {
    std::vector<PoolEntry> entries;
    size_t created = 0;
};

constinit Owned<RenderTexturePoolState> owned{"the temporary render textures", "engine::EngineRuntime"};

// All four values must be equal: a free 512x512 texture doesn't serve a 256x256 request, which
// gets a new one.
bool fits(const RenderTexture& texture, int32_t width, int32_t height, int32_t depth, TextureFormat format) {
    return texture.width() == width && texture.height() == height && texture.depth() == depth &&
           texture.format() == format;
}

}  // namespace

OwnedPart parts::renderTexturePool() { return owned.create(); }

std::shared_ptr<RenderTexture> RenderTexturePool::getTemporary(int32_t width, int32_t height, int32_t depth,
                                                              TextureFormat format) {
    auto& state = owned.current();
    for (auto& entry : state.entries) {
        if (entry.inUse || !fits(*entry.texture, width, height, depth, format)) continue;
        entry.inUse = true;
        return entry.texture;
    }
    auto texture = std::make_shared<RenderTexture>(width, height, depth, format, "TempBuffer");
    texture->create();
    state.entries.push_back({texture, true});
    ++state.created;
    return texture;
}

void RenderTexturePool::releaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    auto& state = owned.current();
    // Matches by pointer, not by size, because several entries can have the same size and format.
    auto it = std::find_if(state.entries.begin(), state.entries.end(),
                           [&](const PoolEntry& entry) { return entry.texture == texture; });
    if (it != state.entries.end()) it->inUse = false;
}

size_t RenderTexturePool::createdCount() { return owned.current().created; }

size_t RenderTexturePool::freeCount() {
    const auto& entries = owned.current().entries;
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](const PoolEntry& e) { return !e.inUse; }));
}

}  // namespace engine
