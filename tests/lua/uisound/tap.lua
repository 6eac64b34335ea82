-- A finger's tap (the replay tap.replay) on a button of a packed package reaches its click
-- handler, which plays an effect; a tap beside the button does not.
local state = { taps = 0 }
UIManager.loadUI("Main", function()
    local view = UI.Packages.GetByName("Main"):CreateObject("Main")
    UI.Stage.AddChild(view)
    view:GetChild("play"):OnClick(function()
        state.taps = state.taps + 1
        state.effect = SoundProxy.playSound("click", 1, false, 1)
    end)
    state.ready = true
end)

return function(frame)
    if frame < 75 then return false end  -- 2.5 s: both taps are over
    assert(state.ready, "the package did not load")
    assert(state.taps == 1, "one tap on the button, got " .. state.taps)
    assert(state.effect == 1, "the tap played an effect")
    Engine.Debug.LogWarning("ui tap: done")
    return true
end
