-- Dressing a skeleton from the scripts: bones after rebinding, a colour and a hidden part
-- kept across a part change, and the part pool shared by two characters.
local HAIR = "Assets/Characters/Parts/Hair.prefab"
local SHORT = "Assets/Characters/Parts/HairShort.prefab"
local BODY = "Assets/Characters/Parts/Body.prefab"

local heroRes = AssetProxy.LoadSyn("Assets/Characters/Hero.prefab")
local otherRes = AssetProxy.LoadSyn("Assets/Characters/Hero.prefab")
SkinManager.init(1, heroRes, { Hair = HAIR, Body = BODY }, false)
SkinManager.init(2, otherRes.assetSign.asset, nil, false)
SkinManager.setSkinColor(1, "Hair", Engine.Color.New(1, 0, 0, 1), 1)

local function meshOf(part, child)
    return part.transform:Find(child).gameObject:GetComponent("SkinnedMeshRenderer")
end

local steps = {
    function()
        if SkinManager.loadsInFlight(1) > 0 then return false end
        local hair = SkinManager.getSkin(1, "Hair")
        local names = meshOf(hair, "HairMesh"):GetBoneNames()
        assert(#names == 2 and names[1] == "Head" and names[2] == "Spine", table.concat(names, ","))
        assert(meshOf(hair, "HairMesh").bones[1] == heroRes.assetSign.asset.transform:Find("Hips/Spine/Head"))
        assert(meshOf(hair, "HairMesh").materials[2]:GetColor("_MainColor").g == 0)
        SkinManager.visibleSkin(1, "Hair", 0)
        SkinManager.changeSkin(1, "Hair", SHORT, 0, false)
        return true
    end,
    function()
        if SkinManager.loadsInFlight(1) > 0 then return false end
        local short = SkinManager.getSkin(1, "Hair")
        assert(short.name == "HairShort(Clone)" and not short.activeSelf, "the wanted code 0 holds")
        assert(not SkinManager.getSkinVisible(1, "Hair"))
        assert(SkinManager.parkedCount(HAIR) == 1)
        SkinManager.changeSkin(2, "Hair", HAIR, 1, true)
        local hair = SkinManager.getSkin(2, "Hair")  -- from the pool, at once
        assert(hair ~= nil and hair.activeSelf and SkinManager.loadsInFlight(2) == 0)
        assert(SkinManager.parkedTotal() == 0)
        SkinManager.remove(1)
        SkinManager.remove(2)
        assert(SkinManager.getSkin(2, "Hair") == nil)
        return true
    end,
}

local step = 1
return function(frame)
    if frame > 200 then error("stuck at step " .. step) end
    if steps[step]() then step = step + 1 end
    return step > #steps
end
