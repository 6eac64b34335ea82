/*
 * Turns source triangles into a tiled Detour mesh wrapped in a NavMeshData. build() checks its
 * input, copies the source into flat arrays, lays a grid of square tiles over the triangles' x and
 * z bounds and sorts the triangles into those tiles. Each tile then goes through Recast into a
 * block of tile data that the mesh takes over, and at the end the finished mesh is read back as
 * plain triangles. Walkable areas are held one higher than in the source throughout and lowered
 * again on the way out. The first failing tile or a set cancel flag ends the build without a
 * partial mesh.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace engine {
namespace {

// Detour's 32-bit polygon references share 22 bits between tile and polygon numbers.
constexpr int refBits = 22;
// Caps a level at 16384 tiles, which still leaves 22 - 14 = 8 bits, or 256 polygons, for each
// tile.
constexpr int maxTileBits = 14;
// Equals Detour's own limit of vertices per polygon; dtCreateNavMeshData refuses more.
constexpr int maxVertsPerPoly = 6;

// Recast reports failures through its context's log; the first error says why.
class BuildContext final : public rcContext {
public:
    // rcContext passes messages to doLog only while its log is enabled, hence the true.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty()) error.assign(msg, static_cast<size_t>(std::max(len, 0)));
    }
};

// Owns one Recast object for the length of a scope, so each early return in buildTile frees what
// was allocated so far. p may be null after a failed allocation, so it is tested before use. Don't
// copy an instance: both copies would free p.
template <class T, void (*Free)(T*)>
struct Freed {
    T* p;
    ~Freed() { Free(p); }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// Only x and z are divided into tiles; y keeps the full height of the level. build() fills this in
// stages: the bounds, then the tile size and counts, and last the polygon limit, which depends on
// the tile count.
struct Grid {
    float bmin[3], bmax[3];
    float tileWorld = 0;
    int tilesX = 0, tilesZ = 0;
    int maxPolysPerTile = 0;  // what the polygon bits of a reference can number
};

// Flat copies in the layout Recast reads: three floats per vertex and three indices per triangle.
// Triangles that are not walkable hold RC_NULL_AREA.
struct SourceArrays {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::vector<unsigned char> areas;  // Recast area per triangle: area + 1
};

// Tile data allocated by Detour. Nothing here frees it: the holder must hand it to
// dtNavMesh::addTile or call dtFree. Null data means an empty tile, not a failure.
struct TileMesh {
    unsigned char* data = nullptr;
    int size = 0;
};

// Rounds down, so 8 and 9 both give 3; 0 and 1 give 0.
int ilog2(unsigned v) {
    int r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

// Gives 8 for 5, 8 for 8 and 1 for 0. v must not exceed 2^31, or p wraps to 0 and the loop never
// ends; build() passes at most 16384.
unsigned nextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Converts world units to voxel counts, the same for all tiles; buildTile sets the bounds on its
// own copy. With cells of 0.25 the voxel height is 0.125, so an agent 2 high needs 16 voxels, a
// climb of 0.4 gives 3 and a radius of 0.6 gives 3 cells.
rcConfig baseConfig(const NavMeshBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize();
    cfg.ch = cfg.cs * 0.5f;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so voxel rounding never grants the agent
    // more room or a higher step than its settings allow.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = maxVertsPerPoly;
    cfg.tileSize = s.tileSize;
    // Extra cells around the tile let erosion and regions see the neighbouring geometry, so that
    // polygons of adjacent tiles meet at the shared edge. A radius of 3 cells gives a border of 6,
    // and a tile of 64 cells is then built 76 wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    return cfg;
}

// Triangles of each tile: those whose bounds, widened by the tile's border, overlap it.
std::vector<std::vector<int>> bucketTriangles(const SourceArrays& src, const Grid& grid, float border) {
    // Stored row by row, tile (x, z) at z * tilesX + x; build() looks buckets up the same way.
    std::vector<std::vector<int>> buckets(static_cast<size_t>(grid.tilesX) * grid.tilesZ);
    const int triangles = static_cast<int>(src.areas.size());
    auto tileOf = [&](float v, int axis, int tiles) {
        int t = static_cast<int>(std::floor((v - grid.bmin[axis]) / grid.tileWorld));
        // The widened bounds of a triangle at the grid's rim fall outside it, so the tile number
        // is clamped to the grid.
        return std::clamp(t, 0, tiles - 1);
    };
    for (int t = 0; t < triangles; ++t) {
        // These triangles count towards the grid's bounds in build() but are never rasterised,
        // unlike steep ones, which buildTile rasterises with a null area.
        if (src.areas[t] == RC_NULL_AREA) continue;
        float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        float hi[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
        for (int k = 0; k < 3; ++k) {
            const float* v = &src.vertices[static_cast<size_t>(src.indices[t * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
        }
        // With tiles 16 wide, a border of 1.5 and the grid starting at 0, a triangle over x 17..20
        // lies in tile 1, but 17 - 1.5 = 15.5 puts it in tile 0 as well.
        const int x0 = tileOf(lo[0] - border, 0, grid.tilesX), x1 = tileOf(hi[0] + border, 0, grid.tilesX);
        const int z0 = tileOf(lo[1] - border, 2, grid.tilesZ), z1 = tileOf(hi[1] + border, 2, grid.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) buckets[static_cast<size_t>(z) * grid.tilesX + x].push_back(t);
    }
    return buckets;
}

// One tile through Recast's pipeline into Detour tile data; no data for a tile with nothing
// walkable. False only on a failure (ctx.error says why).
bool buildTile(BuildContext& ctx, const SourceArrays& src, const std::vector<int>& triangles, const Grid& grid,
               rcConfig cfg, const NavMeshBuildSettings& s, int tx, int tz, TileMesh& out) {
    // Cleared first, so that a return without data reads as an empty tile.
    out = {};
    if (triangles.empty()) return true;
    // The bounds include the border on each side, matching cfg.width and cfg.height, which count
    // the border cells too.
    cfg.bmin[0] = grid.bmin[0] + tx * grid.tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + tz * grid.tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = grid.bmin[0] + (tx + 1) * grid.tileWorld + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + (tz + 1) * grid.tileWorld + cfg.borderSize * cfg.cs;

    // Only the index list is cut down to this tile. Recast gets the whole vertex array, so the
    // indices need no renumbering.
    std::vector<int> tris(triangles.size() * 3);
    std::vector<unsigned char> areas(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k) tris[i * 3 + k] = src.indices[static_cast<size_t>(triangles[i]) * 3 + k];
        areas[i] = 0;
    }
    const int nv = static_cast<int>(src.vertices.size() / 3), nt = static_cast<int>(triangles.size());
    // Slopes steeper than the agent's are left out; the rest keep their own area.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, src.vertices.data(), nv, tris.data(), nt, areas.data());
    // Marking writes one fixed walkable value to each triangle that passes, so the source's area
    // is put back here. The flags below are computed from it.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (areas[i] != RC_NULL_AREA) areas[i] = src.areas[static_cast<size_t>(triangles[i])];

    Freed<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    if (!rcRasterizeTriangles(&ctx, src.vertices.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return false;
    // The filters change the areas of spans in the solid heightfield, so they must run before the
    // compact one takes over its walkable spans.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Freed<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
    // Pulls the walkable area in by the agent's radius, so the agent can be treated as a point on
    // the finished mesh.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // rcBuildRegions grows its regions from this distance field, so it has to come first.
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    Freed<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    if (cset->nconts == 0) return true;
    Freed<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    Freed<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) return true;
    // The limit shrinks as the tile count grows, from 2^22 with a single tile to 256 with 16384.
    // Checking here lets the error name the tile and the setting to change.
    if (pmesh->npolys > grid.maxPolysPerTile) {
        ctx.error = fmt::format("tile {},{} has {} polygons, more than the {} a tile of this level can number: make tileSize smaller",
                                tx, tz, pmesh->npolys, grid.maxPolysPerTile);
        return false;
    }
    // One flag bit per source area, which NavMeshData::samplePosition matches against its mask.
    // Source area 3 is stored as 4 and gets the flag 1 << 3 = 8.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = static_cast<unsigned short>(1u << (pmesh->areas[i] - 1));

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent's size in world units here, not the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    // Detour calls the second grid axis y; it is the world's z.
    params.tileY = tz;
    params.tileLayer = 0;
    // The polygon mesh's bounds no longer include the border, while those in cfg do and would
    // shift the tile.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        ctx.error = fmt::format("tile {},{}: too many vertices for one tile (make tileSize smaller)", tx, tz);
        return false;
    }
    return true;
}

// The built mesh's detail triangles: polygon vertices shared within a tile, detail vertices
// after them.
NavMeshTriangulation triangulationOf(const dtNavMesh& mesh) {
    NavMeshTriangulation out;
    std::vector<int32_t> shared;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Slots of the tile table that hold no tile have no header.
        if (!tile || !tile->header) continue;
        // Maps a tile's vertex to its place in the output, -1 while not yet written. It starts
        // afresh for each tile, so vertices on a seam between tiles appear once per tile.
        shared.assign(static_cast<size_t>(tile->header->vertCount), -1);
        auto sharedVertex = [&](int v) {
            if (shared[v] < 0) {
                shared[v] = static_cast<int32_t>(out.vertices.size());
                const float* p = &tile->verts[v * 3];
                out.vertices.emplace_back(p[0], p[1], p[2]);
            }
            return shared[v];
        };
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections have no detail mesh, so detailMeshes must not be indexed for
            // them.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            // Taken before the detail vertices are appended, which go in as one run. Shared
            // vertices added later land after that run and leave these indices valid.
            const auto detailBase = static_cast<int32_t>(out.vertices.size());
            for (int d = 0; d < detail.vertCount; ++d) {
                const float* q = &tile->detailVerts[(detail.vertBase + d) * 3];
                out.vertices.emplace_back(q[0], q[1], q[2]);
            }
            for (int t = 0; t < detail.triCount; ++t) {
                // Each detail triangle takes four bytes: three corners and a byte of edge flags
                // that is not needed here.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + t) * 4];
                // Corner numbers below vertCount mean the polygon's own vertices, the rest its
                // detail vertices. With 4 polygon vertices, 2 is poly.verts[2] and 5 is detailBase
                // + 1.
                for (int k = 0; k < 3; ++k)
                    out.indices.push_back(tri[k] < poly.vertCount ? sharedVertex(poly.verts[tri[k]])
                                                                  : detailBase + (tri[k] - poly.vertCount));
                out.areas.push_back(static_cast<int32_t>(poly.getArea()) - 1);
            }
        }
    }
    return out;
}

}  // namespace

// Returns the first problem found, or null when there is none. The checks also refuse NaN: the
// slope test is a negated range because a NaN fails both comparisons.
const char* NavMeshBuildSettings::problem() const {
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(agentHeight)) return "the agent height must be positive";
    if (!std::isfinite(agentRadius) || agentRadius < 0) return "the agent radius must not be negative";
    if (!std::isfinite(agentClimb) || agentClimb < 0) return "the agent climb must not be negative";
    if (!(agentSlope >= 0 && agentSlope <= 90)) return "the agent slope must lie in 0..90 degrees";
    if (!std::isfinite(voxelSize) || voxelSize < 0) return "the voxel size must not be negative";
    if (tileSize < 16 || tileSize > 1024) return "the tile size must lie in 16..1024 voxels";
    if (!std::isfinite(minRegionArea) || minRegionArea < 0) return "the minimum region area must not be negative";
    return nullptr;
}

std::shared_ptr<NavMeshData> NavMeshBuilder::build(const NavMeshTriangulation& source, const NavMeshBuildSettings& settings,
                                                   std::string& error, const std::atomic<bool>* cancel) {
    error.clear();
    if (const char* problem = settings.problem()) {
        error = problem;
        return nullptr;
    }
    if (source.empty()) {
        error = "there is no source geometry";
        return nullptr;
    }
    // The loops below index the vertices without bounds checks, so a refused source must not get
    // past here.
    if (std::string problem = checkNavMeshSource(source); !problem.empty()) {
        error = problem;
        return nullptr;
    }

    SourceArrays src;
    src.vertices.reserve(source.vertices.size() * 3);
    for (const glm::vec3& v : source.vertices) src.vertices.insert(src.vertices.end(), {v.x, v.y, v.z});
    src.indices.assign(source.indices.begin(), source.indices.end());
    src.areas.resize(source.areas.size());
    Grid grid;
    for (int k = 0; k < 3; ++k) {
        grid.bmin[k] = std::numeric_limits<float>::max();
        grid.bmax[k] = std::numeric_limits<float>::lowest();
    }
    bool anyWalkable = false;
    for (size_t t = 0; t < source.areas.size(); ++t) {
        const bool walkable = source.areas[t] != NavMeshTriangulation::notWalkable;
        // Recast's null area is 0, so source area 0 has to move up to 1 to count as walkable.
        src.areas[t] = walkable ? static_cast<unsigned char>(source.areas[t] + 1) : RC_NULL_AREA;
        anyWalkable = anyWalkable || walkable;
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = source.vertices[static_cast<size_t>(source.indices[t * 3 + k])];
            rcVmin(grid.bmin, &v.x);
            rcVmax(grid.bmax, &v.x);
        }
    }
    if (!anyWalkable) {
        error = "no walkable surface in the source geometry";
        return nullptr;
    }

    const rcConfig cfg = baseConfig(settings);
    grid.tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // The small addition gives a flat extent of 0 one tile and an extent of exactly 2 tiles a
    // third. The counts stay doubles until the limit is checked, so a huge level can't overflow an
    // int.
    const double tilesX = std::ceil((grid.bmax[0] - grid.bmin[0]) / grid.tileWorld + 1e-6);
    const double tilesZ = std::ceil((grid.bmax[2] - grid.bmin[2]) / grid.tileWorld + 1e-6);
    if (tilesX * tilesZ > static_cast<double>(1u << maxTileBits)) {
        error = fmt::format("the level needs {}x{} tiles, more than {}: make the voxel or tile size larger", tilesX,
                            tilesZ, 1u << maxTileBits);
        return nullptr;
    }
    grid.tilesX = std::max(1, static_cast<int>(tilesX));
    grid.tilesZ = std::max(1, static_cast<int>(tilesZ));
    // Room above and below for the voxel columns of the agent's height.
    grid.bmax[1] += settings.agentHeight;
    grid.bmin[1] -= cfg.ch;

    // Five tiles round up to 8, which takes 3 bits and leaves 19, or 524288 polygons per tile.
    // Detour needs the remaining 10 bits of a reference for its salt.
    const int tileBits = std::min(ilog2(nextPow2(static_cast<unsigned>(grid.tilesX * grid.tilesZ))), maxTileBits);
    dtNavMeshParams params{};
    rcVcopy(params.orig, grid.bmin);
    params.tileWidth = grid.tileWorld;
    params.tileHeight = grid.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (refBits - tileBits);
    grid.maxPolysPerTile = params.maxPolys;
    dtNavMesh* raw = dtAllocNavMesh();
    if (!raw || dtStatusFailed(raw->init(&params))) {
        dtFreeNavMesh(raw);
        error = "out of memory for the navigation mesh";
        return nullptr;
    }
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh(raw, dtFreeNavMesh);

    const auto buckets = bucketTriangles(src, grid, static_cast<float>(cfg.borderSize) * cfg.cs);
    BuildContext ctx;
    for (int z = 0; z < grid.tilesZ; ++z)
        for (int x = 0; x < grid.tilesX; ++x) {
            // Relaxed order is enough, as the flag guards no other data. Returning destroys the
            // mesh along with the tiles added so far.
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                error = "the build was cancelled";
                return nullptr;
            }
            TileMesh tile;
            if (!buildTile(ctx, src, buckets[static_cast<size_t>(z) * grid.tilesX + x], grid, cfg, settings, x, z, tile)) {
                error = ctx.error.empty() ? fmt::format("tile {},{} could not be built", x, z) : ctx.error;
                return nullptr;
            }
            if (!tile.data) continue;
            // With DT_TILE_FREE_DATA the mesh owns the data once the call succeeds; after a
            // failure it is still ours to free.
            if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(tile.data);
                error = fmt::format("tile {},{} has more polygons than the mesh can number", x, z);
                return nullptr;
            }
        }

    NavMeshTriangulation triangulation = triangulationOf(*mesh);
    // Reached when walkable triangles existed but left no polygons, for example because they were
    // too steep or too narrow for the agent.
    if (triangulation.empty()) {
        error = "no walkable surface in the source geometry";
        return nullptr;
    }
    // NavMeshData frees the mesh itself if its constructor fails, so the unique_ptr gives it up
    // here.
    return std::make_shared<NavMeshData>(mesh.release(), std::move(triangulation));
}

}  // namespace engine
