#pragma once
// How the surface is voxelized and which agent walks it. Lengths in world units, the
// slope in degrees.
namespace engine {

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.75f;
    float agentSlope = 45.0f;
    float voxelSize = 0.0f;      // 0: a third of the agent radius (of 0.5 for a point agent)
    int tileSize = 256;          // voxels along a tile's side
    float minRegionArea = 2.0f;  // islands smaller than this (square units) are dropped

    float cellSize() const { return voxelSize > 0 ? voxelSize : (agentRadius > 0 ? agentRadius : 0.5f) / 3.0f; }
    // Why these settings cannot build (empty when they can).
    const char* problem() const;
};

}  // namespace engine
