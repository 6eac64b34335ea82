-- The demo's characters: a hero skeleton dressed with hair and a body loaded by address,
-- one part changed and recoloured, then the hero shown in a UI model view (its own camera
-- and render texture, shown in the main screen's "hero" graph) that plays an action, says when it ends, greys,
-- hides into the view pool and comes back from it without a new load.
local Characters = {}

local HERO = "Assets/Characters/Hero.prefab"
local HAIR = "Assets/Characters/Parts/Hair.prefab"
local SHORT = "Assets/Characters/Parts/HairShort.prefab"
local BODY = "Assets/Characters/Parts/Body.prefab"
local V = Engine.Vector3

local state = { loads = 0 }

local function say(fmt, ...) print("demo: characters: " .. string.format(fmt, ...)) end

local function show()
    return UIModelProxy.show(HERO, state.graph, function(self, model)
        self.loads = self.loads + 1
        say("the view's model %s has loaded (load %d)", model.name, self.loads)
    end, state, nil, nil, "idle", V.New(0, -1, 3), V.New(1, 1, 1), V.New(0, 180, 0),
        V.New(0, 0, 0), V.New(1, 1, 1), V.New(0, 0, 0))
end

local steps = {
    [2] = function()
        state.hero = AssetProxy.LoadSyn(HERO)
        SkinManager.init(7, state.hero, { Hair = HAIR, Body = BODY }, false)
        say("dressing the hero with hair and a body")
        UIManager.loadUI("MainScreen", function()
            state.graph = UI.Packages.GetByName("MainScreen"):CreateObject("Main"):GetChild("hero")
        end)
    end,
    [6] = function()
        local hair = SkinManager.getSkin(7, "Hair")
        local mesh = hair.transform:Find("HairMesh").gameObject:GetComponent("SkinnedMeshRenderer")
        say("the hair's bones after rebinding: %s (its ponytail has no bone in the skeleton)",
            table.concat(mesh:GetBoneNames(), ", "))
        SkinManager.setSkinColor(7, "Hair", Engine.Color.New(0.8, 0.3, 0.1, 1))
        SkinManager.changeSkin(7, "Hair", SHORT, 1, false)
    end,
    [10] = function()
        local hair = SkinManager.getSkin(7, "Hair")
        local colour = hair.transform:Find("HairMesh").gameObject:GetComponent("SkinnedMeshRenderer").materials[1]
            :GetColor("_MainColor")
        say("now wearing %s, coloured (%.1f, %.1f, %.1f); the long hair waits in the part pool (%d parked)",
            hair.name, colour.r, colour.g, colour.b, SkinManager.parkedCount(HAIR))
        state.view = show()
        local texture = state.view.renderTexture
        say("UI model view %d renders into a %dx%d %s texture", state.view.id, texture.width, texture.height,
            texture.format)
    end,
    [14] = function()
        state.view:play("wave", 1, function() say("the wave has ended") end, nil)
        state.view:grayed(true)
        say("playing 'wave' and greying the view (MODEL_GRAYED %s)",
            tostring(state.graph.nativeObject.customMaterial:IsKeywordEnabled("MODEL_GRAYED")))
    end,
    [40] = function()
        UIModelProxy.hide(state.view, false)
        local again = show()
        say("hidden and shown again: the same view %s, %d model load(s) in all, so no new load was made",
            tostring(again == state.view), state.loads)
    end,
    [50] = function()
        UIModelProxy.hide(state.view, true)
        SkinManager.remove(7)
        state.hero:Dispose()
        say("the view and the hero are given back")
    end,
}

function Characters.update(frame)
    local step = steps[frame]
    if step then step() end
end

return Characters
