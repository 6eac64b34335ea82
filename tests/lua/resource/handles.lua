-- Handles in the script's hands: synchronous loads, a handle the script drops (finalized
-- by the collector), the handle and sign classes themselves.
local lamp = AssetProxy.LoadSyn("Assets/Prefabs/Lamp.prefab")
local instance = lamp.assetSign.asset
assert(instance.name == "Lamp(Clone)")
local none = AssetProxy.LoadSyn("Assets/Prefabs/Nothing.prefab")
assert(none.assetSign ~= nil and none.assetSign.asset == nil, "a miss still gives a handle")

local empty = AutoRes.New()
assert(empty.assetSign == nil and empty.isDisposed == false)
local sign = AssetSign.New()
assert(sign.sign == 0 and sign.asset == nil and sign.assets == nil)

local config = AssetProxy.LoadSyn("Assets/Data/config.json").assetSign.asset
assert(config.text == '{"level": 3}')

lamp = nil  -- nothing references the handle any more
return function(frame)
    if frame == 1 then collectgarbage("collect") end
    if frame > 100 then error("the dropped handle was never released") end
    -- finalized, released on the manager's pass, the instance destroyed by the recycle bin
    return bridge.isnull(instance) and bridge.isnull(config)
end
