-- The orchard package: instances with their children and components, plain assets of every
-- kind, scripts from sub-folders, the shader label, and addresses the catalogue lacks.
local basket = require "orchard.util.basket"
assert(basket.describe({ 1, 2 }) == "2 kinds in spring", "modules require their neighbours")
assert(require("orchard").basket == basket, "a module beside a folder of the same name")
-- Compiled chunks keep their names and lines.
local ok, err = pcall(require, "orchard.util.thorn")
assert(not ok and err:find("orchard/util/thorn:3: pricked", 1, true), tostring(err))

local got = {}
local function keep(name) return function(handle, data) got[name] = { handle = handle, data = data } end end

AssetProxy.Load("Assets/Art/Trees/Apple/AppleTree.prefab", "apple", keep("apple"))
AssetProxy.Load("Assets/Art/Trees/Pear/PearTree.prefab", 7, keep("pear"))
AssetProxy.Load("Assets/Data/prices.json", nil, keep("prices"))
AssetProxy.Load("Assets/Data/names.txt", nil, keep("names"))
AssetProxy.Load("Assets/Data/Seasons/spring.asset", nil, keep("spring"))
AssetProxy.Load("Assets/Art/Shared/bark.mat", nil, keep("bark"))
AssetProxy.Load("Assets/Art/Shared/bark.png", nil, keep("texture"))
AssetProxy.Load("Assets/Extras/ladder.txt", nil, keep("ladder"))
-- a template loaded through its label's folder, nested one level deeper
AssetProxy.Load("Assets/Art/Fruit/Stone/plum.prefab", nil, keep("plum"))

-- Addresses the catalogue does not know fail within the call, with no handle.
local misses = { "Assets/Art/Trees/Apple/Cherry.prefab", "Assets/Data/prices.JSON", "Assets/Data/Seasons",
                 "assets/data/names.txt", "", "Assets/Libraries/LuaScripts_64/main.lua" }
for _, address in ipairs(misses) do
    local called, handle = false, "unset"
    AssetProxy.Load(address, "x", function(h, data)
        called, handle = true, h
        assert(data == "x")
    end)
    assert(called and handle == nil, "a miss fails within the call: " .. address)
    assert(AssetProxy.LoadSyn(address).assetSign.asset == nil, "LoadSyn of a miss: " .. address)
end
ok, err = pcall(require, "orchard.nothing")
assert(not ok and err:find("orchard.nothing", 1, true), "a missing module: " .. tostring(err))


local function check()
    local apple = got.apple.handle.assetSign.asset
    assert(got.apple.data == "apple" and apple.name == "AppleTree(Clone)", apple.name)
    assert(apple.transform.localScale.x == 2)
    local props = apple:GetComponent(Engine.Properties)
    assert(props:Get("age") == 12 and props:Get("bark") == "Assets/Art/Shared/bark.mat")
    local crown = apple.transform:Find("Crown")
    assert(crown and crown.childCount == 2 and crown.localPosition.y == 3)
    local apple1, apple2 = crown:GetChild(0).gameObject, crown:GetChild(1).gameObject
    assert(apple1.name == "Apple1" and apple1.activeSelf and apple1.layer == 3)
    assert(apple2.name == "Apple2" and not apple2.activeSelf)
    assert(apple1:GetComponent(Engine.Properties):Get("kind") == "apple")
    assert(#apple:GetComponentsInChildren(Engine.Properties, true) == 3)

    local pear = got.pear.handle.assetSign.asset
    assert(got.pear.data == 7 and pear.name == "Pear(Clone)")
    assert(pear.transform:Find("Branch/Twig") ~= nil)
    assert(pear:GetComponent(Engine.Properties):Get("height") == 4)

    assert(got.prices.handle.assetSign.asset.text == '{"apple": 3, "pear": 5}\n')
    assert(got.names.handle.assetSign.asset.text == "Cox\nBramley\n")
    assert(got.texture.handle.assetSign.asset.bytes == "bark texels")
    assert(got.ladder.handle.assetSign.asset.text == "a ladder", "the second group's bundle")
    local spring = got.spring.handle.assetSign.asset
    assert(spring.dataType == "Season" and spring:Get("days") == 92 and spring:Get("name") == "spring")
    assert(spring:Get("wind").z == 0.5 and spring:Get("rain") == nil)
    local bark = got.bark.handle.assetSign.asset
    assert(bark.dataType == "Material" and bark:Get("roughness") == 0.75)
    assert(bark:Get("albedo") == "Assets/Art/Shared/bark.png")
    local plum = got.plum.handle.assetSign.asset
    assert(plum.name == "plum(Clone)" and plum:GetComponent(Engine.Properties):Get("tint").b == 0.5)
end

local names = { "apple", "pear", "prices", "names", "spring", "bark", "texture", "ladder", "plum" }
return function(frame)
    for _, name in ipairs(names) do
        if not got[name] then
            assert(frame < 100, "no callback for " .. name)
            return false
        end
        assert(got[name].handle, name .. " failed to load")
    end
    -- The "shader" label, which the boot loads, spans two bundles.
    if not Shaders.Find("Orchard/Bark") then
        assert(frame < 100, "the shader label did not arrive")
        return false
    end
    assert(Shaders.Find("Orchard/Leaf") ~= nil and Shaders.Find("Orchard/Moss") == nil)
    check()
    return true
end
