-- exec with callbacks the engine drives that fail: a load's completion and a tween's. Each
-- error is reported and counted like the game table's, and the run goes on (with
-- --stop-on-error the first one ends it).
local fired = {}
AssetProxy.Load("Assets/Data/note.txt", nil, function()
    fired.load = true
    error("the load callback fails on purpose")
end)
local scaled = Engine.GameObject.New("scaled").transform
scaled:DOScale(Engine.Vector3.New(2, 2, 2), 0.1):OnComplete(function()
    fired.tween = true
    error("the tween callback fails on purpose")
end)
return function()
    return fired.load and fired.tween
end
