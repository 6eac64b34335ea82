-- What loaded things carry: a data asset's record and an instance's Properties component.
local settings = AssetProxy.LoadSyn("Assets/Data/settings.asset").assetSign.asset
assert(bridge.typename(settings) == "Engine.DataAsset", bridge.typename(settings))
assert(settings.dataType == "Settings")
assert(math.abs(settings:Get("volume") - 0.7) < 1e-9)
assert(settings:Get("missing") == nil)

local crate = AssetProxy.LoadSyn("Assets/Prefabs/Crate.prefab").assetSign.asset
local properties = crate:GetComponent(Engine.Properties)
assert(properties ~= nil, "instances keep their Properties component")
assert(properties:Get("weight") == 12 and properties:Has("weight") and not properties:Has("colour"))
return function() return true end
