-- A copy of a template keeps the template root's local scale exactly, as an object keeps
-- the scale it is given (the bench has euler (0, 90, 0) and scale 3).
local go = Engine.GameObject.New("turned")
go.transform.localRotation = Engine.Quaternion.Euler(0, 90, 0)
go.transform.localScale = Engine.Vector3.New(3, 3, 3)
local lossy = go.transform.lossyScale
assert(lossy.x == 3 and lossy.y == 3 and lossy.z == 3,
    string.format("a root's lossyScale is its localScale: %.17g %.17g %.17g", lossy.x, lossy.y, lossy.z))
local bench = AssetProxy.LoadSyn("Assets/Workshop/Bench.prefab").assetSign.asset
local scale = bench.transform.localScale
assert(scale.x == 3 and scale.y == 3 and scale.z == 3,
    string.format("the copy's localScale: %.17g %.17g %.17g", scale.x, scale.y, scale.z))
return true
