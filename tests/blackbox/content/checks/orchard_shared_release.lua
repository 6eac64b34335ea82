-- A material that a loaded tree references outlives its own handle, and goes once the tree
-- goes too: disposed first (order "material") or together with the tree (order "both").
-- Run with the package and with the source tree (--simulate): both must let it go.
local order = os.getenv("RELEASE_ORDER") or "both"
local h = {}
AssetProxy.Load("Assets/Art/Trees/Pear/PearTree.prefab", nil, function(handle) h.tree = handle end)
AssetProxy.Load("Assets/Art/Shared/bark.mat", nil, function(handle) h.material = handle end)

local material, tree, treeAt
return function(frame)
    assert(frame < 400, "the material was never let go (order " .. order .. ")")
    if not (h.tree and h.material) then return false end
    if not material then
        material, tree = h.material.assetSign.asset, h.tree.assetSign.asset
        h.material:Dispose()
        if order == "both" then h.tree:Dispose() else treeAt = frame + 30 end
        return false
    end
    if treeAt and frame < treeAt then
        assert(not bridge.isnull(material), "the tree still references the material")
        return false
    end
    if treeAt then h.tree:Dispose(); treeAt = nil end
    return bridge.isnull(material) and bridge.isnull(tree)
end
