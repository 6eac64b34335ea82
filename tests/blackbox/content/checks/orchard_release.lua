-- Releasing and reloading in the orchard package: two trees share a material (and its
-- texture) from a third bundle; a plain asset loaded twice is one asset with two handles.
local h = {}
local function into(name) return function(handle) h[name] = handle end end
local function asset(name) return h[name].assetSign.asset end

AssetProxy.Load("Assets/Art/Trees/Apple/AppleTree.prefab", nil, into("apple"))
AssetProxy.Load("Assets/Art/Trees/Pear/PearTree.prefab", nil, into("pear"))
AssetProxy.Load("Assets/Art/Shared/bark.mat", nil, into("bark"))
AssetProxy.Load("Assets/Data/prices.json", nil, into("prices1"))
AssetProxy.Load("Assets/Data/prices.json", nil, into("prices2"))

-- Each step waits until its condition holds, then acts and moves on.
local kept = {}
local steps = {
    { "everything loads", function() return h.apple and h.pear and h.bark and h.prices1 and h.prices2 end,
      function()
          assert(asset("prices1") == asset("prices2"), "one asset for two loads")
          kept.apple, kept.pear, kept.bark, kept.prices = asset("apple"), asset("pear"), asset("bark"), asset("prices1")
          h.apple:Dispose()
          h.apple:Dispose()  -- a second disposal does nothing
          assert(h.apple.isDisposed and h.apple.assetSign == nil)
          h.prices1:Dispose()
      end },
    { "the disposed tree is destroyed", function() return bridge.isnull(kept.apple) end,
      function()
          assert(not bridge.isnull(kept.pear) and kept.pear.transform:Find("Branch/Twig"), "the other tree lives")
          assert(not bridge.isnull(kept.bark) and kept.bark:Get("roughness") == 0.75, "the shared material lives")
          assert(not bridge.isnull(kept.prices) and kept.prices.text:find("pear"), "one handle still holds it")
          h.apple = nil
          AssetProxy.Load("Assets/Art/Trees/Apple/AppleTree.prefab", nil, into("apple"))
      end },
    { "the tree reloads", function() return h.apple end,
      function()
          assert(asset("apple").name == "AppleTree(Clone)" and asset("apple") ~= kept.apple)
          assert(asset("apple").transform:Find("Crown/Apple1") ~= nil)
          kept.apple = asset("apple")
          for _, name in ipairs({ "apple", "pear", "bark", "prices2" }) do h[name]:Dispose() end
      end },
    { "everything is let go", function() return bridge.isnull(kept.apple) and bridge.isnull(kept.pear) and bridge.isnull(kept.bark) and bridge.isnull(kept.prices) end,
      function()
          h = {}
          AssetProxy.Load("Assets/Art/Shared/bark.mat", nil, into("bark"))
          AssetProxy.Load("Assets/Data/prices.json", nil, into("prices1"))
      end },
    { "released assets load again", function() return h.bark and h.prices1 end,
      function()
          assert(asset("bark"):Get("albedo") == "Assets/Art/Shared/bark.png")
          assert(asset("prices1").text == '{"apple": 3, "pear": 5}\n')
      end },
}

local at = 1
return function(frame)
    local step = steps[at]
    if not step[2]() then
        assert(frame < 300, "stuck at: " .. step[1])
        return false
    end
    step[3]()
    at = at + 1
    return at > #steps
end
