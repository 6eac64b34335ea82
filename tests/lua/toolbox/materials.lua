-- HostTool's material operations on a packed prefab: opacity on the renderers' own copies of
-- the materials that have it, shader switching on the object's renderer or the subtree, and
-- an unknown shader changing nothing.
local statue = AssetProxy.LoadSyn("Assets/Prefabs/Statue.prefab").assetSign.asset
local second = AssetProxy.LoadSyn("Assets/Prefabs/Statue.prefab").assetSign.asset
local function renderer(go, path)
    local node = path and UObjectHelper.FindChild(go, path) or go
    return node:GetComponent("MeshRenderer")
end

local body, arm, plinth = renderer(statue), renderer(statue, "Arm"), renderer(statue, "Plinth")
HostTool.setPrefabOpacity(statue, 0.25)
assert(body.materials[1]:GetFloat("_Opacity") == 0.25)
assert(arm.materials[1]:GetFloat("_Opacity") == 0.25, "an inactive child is in the subtree")
assert(not plinth.sharedMaterial:HasProperty("_Opacity"))
assert(renderer(second).sharedMaterial:GetFloat("_Opacity") == 1, "another instance keeps the shared value")

HostTool.switchShader(statue, "Custom/NoSuchShader", true)
assert(body.materials[1].shader.name == "Custom/Stone")
HostTool.switchShader(statue, "Custom/Ghost", false)
assert(body.materials[1].shader.name == "Custom/Ghost" and body.materials[2].shader.name == "Custom/Ghost")
assert(plinth.sharedMaterial.shader.name == "Custom/Plain", "only the object's own renderer")
HostTool.switchShader(statue.transform, "Custom/Ghost", true)
assert(plinth.material.shader.name == "Custom/Ghost" and arm.material.shader.name == "Custom/Ghost")
assert(renderer(second).sharedMaterial.shader.name == "Custom/Stone")

HostTool.setPrefabOpacity(statue, 0.5)  -- the copies are kept: no second copy
assert(body.materials[1]:GetFloat("_Opacity") == 0.5)
UObjectHelper.DestroyImmediate(statue)
HostTool.setPrefabOpacity(statue, 0.75)
HostTool.switchShader(statue, "Custom/Ghost", true)
print("toolbox materials: done")
