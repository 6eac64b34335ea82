-- A UI model view in a graph of a loaded UI package: the graph holds the toolkit's image of
-- the view's render texture at the graph's size, with the effect material; hiding takes it
-- out and reopening puts the same image back, following a new placeholder size; a view made
-- by the scripts with UIModel.New; disposal disposes the image.
local HERO = "Assets/Characters/Hero.prefab"
local V = Engine.Vector3
local state = {}
UIManager.loadUI("Heroes", function() state.ready = true end)

local function show(graph, owner)
    return UIModelProxy.show(HERO, graph, function(self) self.loads = (self.loads or 0) + 1 end, owner, nil, nil,
        "idle", V.New(0, 0, 3), V.New(1, 1, 1), V.New(0, 180, 0), V.New(0, 1, -5), V.New(1, 1, 1), V.New(0, 0, 0))
end

local function start()
    local panel = UI.Packages.GetByName("Heroes"):CreateObject("HeroPanel")
    UI.Stage.AddChild(panel)
    panel.luaTable = { name = "panel" }
    local graph = panel:GetChild("model")
    local view = show(graph, panel)  -- the component form: the panel's table is the load callback's self

    local image = graph.nativeObject
    assert(image ~= nil and image == view.image and graph.numChildren == 1)
    assert(image.texture == view.renderTexture, "the image shows the view's render texture")
    assert(view.renderTexture.width == 600 and view.renderTexture.height == 800)
    assert(image.width == graph.width and image.height == graph.height)
    assert(image.customMaterial.shader.name == "Custom/UIModel_Effect" and image.blendMode == 0)
    view:SetUIEffect()
    assert(image.blendMode == 1)
    state.panel, state.graph, state.view, state.image = panel, graph, view, image
end

local function reopen()
    local graph, view, image = state.graph, state.view, state.image
    assert(state.panel.luaTable.loads == 1)
    local texture = view.renderTexture
    UIModelProxy.hide(view, false)
    assert(graph.nativeObject == nil and graph.numChildren == 0)
    assert(view.image == image and not image.isDisposed, "a hidden view keeps its image")

    -- The same size: the same texture and image.
    assert(show(graph, state.panel) == view)
    assert(graph.nativeObject == image and view.renderTexture == texture and image.texture == texture)
    UIModelProxy.hide(view, false)

    -- A new size: a new texture, still the same image, at the new size.
    graph.width, graph.height = 300.5, 150
    assert(show(graph, state.panel) == view)
    assert(graph.nativeObject == image and view.image == image)
    assert(view.renderTexture.width == 300 and view.renderTexture.height == 150 and view.renderTexture ~= texture)
    assert(image.texture == view.renderTexture and image.width == 300.5 and image.height == 150)
    assert(state.panel.luaTable.loads == 1, "a reused view makes no load call")

    -- A view the scripts make themselves: its stage and image at once, its model by initRes.
    local small = state.panel:GetChild("small")
    local made = UIModel.New(77, "Assets/Characters/Hero_UI.prefab", small, "idle", V.New(0, 0, 3), V.New(1, 1, 1),
        V.New(0, 0, 0), V.New(0, 1, -5), V.New(1, 1, 1), V.New(0, 0, 0), nil, nil, nil, nil)
    assert(made.id == 77 and made.root.name == "UIModel_77" and made.renderModel == nil)
    assert(small.nativeObject == made.image and made.image.texture == made.renderTexture)
    assert(made.renderTexture.width == 128 and made.renderTexture.height == 64)
    AssetProxy.Load("Assets/Characters/Hero_UI.prefab", nil, function(handle) made:initRes(handle) end)
    state.made = made
end

local function finish()
    local made = state.made
    if made.renderModel == nil then return false end
    assert(made.renderModel.transform.parent == made.root.transform)
    made:hide(true)
    assert(state.panel:GetChild("small").nativeObject == nil and made.image == nil)

    UIModelProxy.hide(state.view, true)  -- the pool has room: hidden, the image kept
    assert(state.graph.nativeObject == nil and not state.image.isDisposed)
    state.view:hide(true)
    assert(state.image.isDisposed and state.view.image == nil)
    Engine.Debug.LogWarning("ui model views: done")
    return true
end

return function(frame)
    assert(frame < 300, "stuck")
    if not state.ready then return false end
    if not state.view then start() return false end
    if not state.made then
        if state.panel.luaTable.loads == nil then return false end
        reopen()
        return false
    end
    return finish()
end
