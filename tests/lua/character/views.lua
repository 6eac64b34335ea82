-- Model views from the scripts: a UI model view in a placeholder (texture size and format,
-- the load callback once, an action's end, greying, hiding into the pool and reopening it
-- with no new load), and a render model view dressed with a part asked for before loading,
-- both in graphs of a UI package.
local HERO = "Assets/Characters/Hero.prefab"
local V = Engine.Vector3
local owner = {}
local loads, ended = 0, nil
local graph, view, render

local function start()
    graph = UI.Packages.GetByName("Heroes"):CreateObject("HeroPanel"):GetChild("model")
    graph.width, graph.height = 256.9, 128
    view = UIModelProxy.show(HERO, graph,
        function(self, model) assert(self == owner); loads = loads + 1 end, owner,
        nil, nil, "idle", V.New(0, 0, 3), V.New(0, 0, 0), V.New(0, 180, 0), V.New(0, 1, -5), V.New(1, 1, 1), V.New(0, 0, 0))
    assert(UIModelProxy.variantAddress(HERO) == "Assets/Characters/Hero_UI.prefab")
    assert(view.modelRes == "Assets/Characters/Hero_UI.prefab" and view.root.name == "UIModel_1")
    assert(view.renderTexture.width == 256 and view.renderTexture.height == 128)
    assert(view.renderTexture.format == "ARGB64" and view.renderTexture.depth == 32)
    assert(graph.nativeObject ~= nil and graph.nativeObject.texture == view.renderTexture)

    -- The UI forms: two components without peer tables are the scripts' mistake.
    local stranger = Engine.GameObject.New("stranger").transform
    local ok, err = pcall(UIModelProxy.show, HERO, graph, nil, stranger, nil, stranger, "idle", V.New(0, 0, 0),
        V.New(1, 1, 1), V.New(0, 0, 0), V.New(0, 0, 0), V.New(1, 1, 1), V.New(0, 0, 0))
    assert(not ok and tostring(err):find("self is not connected to lua.", 1, true), tostring(err))

    local small = UI.Packages.GetByName("Heroes"):CreateObject("HeroPanel"):GetChild("small")
    small.width, small.height = 100, 200
    render = RenderModel.New(small, V.New(0, 0, 0), V.New(0, 0, 0), V.New(1, 1, 1),
        V.New(0, 1, -10), V.New(0, 0, 0), 0)
    render:changeSkin("Hair", "Assets/Characters/Parts/Hair.prefab")
    render:setSkinColor("Hair", Engine.Color.New(0, 0, 1, 1), 0)
    assert(render.renderTexture.format == "ARGB32" and render.renderTexture.depth == 24 and render.camera.orthographic)
    render:show("Assets/Characters/Hero_UI.prefab", nil)
    assert(small.nativeObject == render.image and render.image.texture == render.renderTexture)
end

local steps = {
    function()
        if loads == 0 or render:getskinobj() == nil then return false end
        assert(view.renderModel.layer == Engine.LayerMask.NameToLayer("UIModel"))
        assert(view.modelTrans.scale.x == 1, "a zero scale is shown as one")
        view:play("attack", 1, function(self) ended = self end, owner)
        view:grayed(true)
        assert(graph.nativeObject.customMaterial:IsKeywordEnabled("MODEL_GRAYED"))
        return true
    end,
    function()
        if ended == nil then return false end
        assert(ended == owner)
        UIModelProxy.hide(view, false)
        assert(graph.nativeObject == nil and not view.root.activeSelf)
        local again = UIModelProxy.show(HERO, graph, nil, nil, nil, nil, "idle", V.New(0, 0, 3), V.New(1, 1, 1),
            V.New(0, 0, 0), V.New(0, 1, -5), V.New(1, 1, 1), V.New(0, 0, 0))
        assert(again == view and view.root.activeSelf and graph.nativeObject == view.image)
        return true
    end,
    function()
        local hair = SkinManager.getSkin(render.modelId, "Hair")
        if hair == nil then return false end
        local mesh = hair.transform:Find("HairMesh").gameObject:GetComponent("SkinnedMeshRenderer")
        assert(mesh.materials[1]:GetColor("_MainColor").b == 1 and mesh.materials[1]:GetColor("_MainColor").r == 0)
        assert(hair.layer == RenderModel.uiModelLayer)
        assert(loads == 1, "a reused view makes no new load")
        UIModelProxy.hide(view, true)
        render:dispose()
        assert(render:IsDispose() and SkinManager.getSkin(render.modelId, "Hair") == nil)
        return true
    end,
}

local ready = false
UIManager.loadUI("Heroes", function() ready = true end)
local step = 1
return function(frame)
    if frame > 300 then error("stuck at step " .. step) end
    if not ready then return false end
    if not view then start() return false end
    if steps[step]() then step = step + 1 end
    return step > #steps
end
