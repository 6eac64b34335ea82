-- The UI toolkit's objects from a packed package: built from a component, a decoded atlas,
-- the scripts' table on an object serving as the peer table of AssetProxy's and
-- WebRequestProxy's component forms, the stage's hit test, taps and timers.
local state = {}
UIManager.loadUI("Main", function() state.ready = true end)

local function start()
    local pkg = UI.Packages.GetByName("Main")
    local view = pkg:CreateObject("Main")
    assert(view.componentName == "Main" and view.numChildren == 4)
    UI.Stage.AddChild(view)
    local play = view:GetChild("play")
    assert(play.title == "Play")

    -- Without a table the component forms refuse; with one, it is the callback's self.
    local ok, err = pcall(WebRequestProxy.sendGet, "http://127.0.0.1:1/", {}, function() end, play, nil)
    assert(not ok and err:find("self is not connected to lua.", 1, true), tostring(err))
    local peer = { name = "play-peer" }
    play.luaTable = peer
    assert(play.luaTable == peer)
    -- (Its reply arrives from the network in its own time: queued is what is checked here.)
    assert(pcall(WebRequestProxy.sendGet, "http://127.0.0.1:1/", {}, function() end, play, nil))
    AssetProxy.Load("Assets/Libraries/UI/Main/atlas0.png", "data", function(self, handle, data)
        assert(self == peer and data == "data" and handle ~= nil)
        state.loadedWithPeer = true
    end, play)

    -- 1080 x 1920 screen, origin bottom-left: the button's middle.
    Engine.Screen.SetResolution(1080, 1920, true)
    assert(UI.Stage.HitTest(540, 1920 - 1545) == play)
    assert(UI.Stage.HitTest(5, 5) == view:GetChild("bg"), "only the background lies there")
    assert(UI.Stage.HitTest(2000, 5) == nil, "off the stage")
    play:OnClick(function() state.clicked = (state.clicked or 0) + 1 end)
    play:Click()
    state.timer = UI.Timers.CallLater(0.2, function() state.fired = true end)
    state.view = view
end

return function(frame)
    if not state.ready then return false end
    if not state.view then start() return false end
    if not (state.loadedWithPeer and state.fired) then
        assert(frame < 300, "no load or timer")
        return false
    end
    assert(state.clicked == 1 and not UI.Timers.Exists(state.timer))
    assert(state.view:GetChild("bg").hasTexture and state.view:GetChild("bg").textureWidth == 4)
    Engine.Debug.LogWarning("ui objects: done")
    return true
end
