-- The atelier package: every typed property value reaches the scripts as its Lua form;
-- transforms and activity come through; "kinds" and address modes
-- change what an address is.
local got = {}
local function keep(name) return function(handle) got[name] = handle or false end end
AssetProxy.Load("Assets/Workshop/Bench.prefab", nil, keep("bench"))
AssetProxy.Load("Assets/Workshop/Tools/saw.json", nil, keep("saw"))
AssetProxy.Load("Assets/Notes/raw.prefab", nil, keep("raw"))        -- text by "kinds", still instantiated
AssetProxy.Load("Assets/Notes/recipe.lua", nil, keep("recipe"))     -- not a load-only extension either
AssetProxy.Load("Assets/Notes/plan.txt", nil, keep("plan"))
AssetProxy.Load("Assets/Notes/hidden.bytes", nil, keep("hidden"))
local recipe = AssetProxy.LoadSyn("Assets/Notes/recipe.lua")

local function near(a, b) return math.abs(a - b) < 1e-5 end
local function check()
    local bench = got.bench.assetSign.asset
    assert(bench.name == "Bench(Clone)" and not bench.activeSelf, "an inactive root stays inactive")
    local t = bench.transform
    -- near, not equal: a parentless copy takes its scale from the world matrix (atelier_scale.lua)
    assert(near(t.localScale.x, 3) and near(t.localScale.y, 3) and near(t.localScale.z, 3))
    assert(near(t.localEulerAngles.y, 90), tostring(t.localEulerAngles))
    local vice = t:Find("Vice")
    assert(vice.gameObject.layer == 31 and near(vice.localEulerAngles.x, 90))
    local p = bench:GetComponent(Engine.Properties)
    assert(p, "a disabled switch on a plain component still gives the component")
    local cases = {
        { "flag", true }, { "count", 3 }, { "ratio", 0.25 }, { "label", "oak" }, { "nothing", nil },
        { "asInt", 3 }, { "asFloat", 2 }, { "asText", "7" }, { "asBool", false },
    }
    for _, c in ipairs(cases) do
        assert(p:Get(c[1]) == c[2], c[1] .. " = " .. tostring(p:Get(c[1])))
    end
    assert(p:Has("nothing") and not p:Has("missing"))
    local v2, v3, v4 = p:Get("v2"), p:Get("v3"), p:Get("v4")
    assert(v2.x == 1 and v2.y == 2 and v3.z == 3 and v4.x == 1 and v4.w == 4)
    assert(p:Get("q").w == 1 and p:Get("q").x == 0)
    local rgb, rgba = p:Get("rgb"), p:Get("rgba")
    assert(rgb.r == 1 and rgb.g == 0.5 and rgb.a == 1 and rgba.b == 1 and rgba.a == 0.5)
    local curve = p:Get("curve")
    assert(#curve == 3 and curve[1] == 0 and curve[2] == 0.5 and curve[3] == 1)

    local saw = got.saw.assetSign.asset
    assert(saw.dataType == "Tool" and saw:Get("teeth") == 24 and saw:Get("sharp") == true)
    assert(got.plan.assetSign.asset.text == "by path")
end

return function(frame)
    for _, name in ipairs({ "bench", "saw", "raw", "recipe", "plan", "hidden" }) do
        if got[name] == nil then
            assert(frame < 100, "no callback for " .. name)
            return false
        end
    end
    assert(got.raw == false, "a text asset cannot be instantiated")
    assert(got.recipe == false and recipe.assetSign.asset == nil, "neither can a Lua text")
    assert(got.hidden == false, "a LoadBylabel asset is not found by address")
    check()
    return true
end
