local world = {}

function world.step()
    updat()  -- the function is called update
end

function world.badCall()
    local up = Engine.Vector3.New("up")
    return up
end

function world.badSetter()
    Engine.GameObject.New("probe").transform.localPosition = 5
end

return world
