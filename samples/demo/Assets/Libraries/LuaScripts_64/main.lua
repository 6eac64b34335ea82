-- The demo game's entry chunk. The host runs it, then calls client_main.
local Game = require "demo.game"

function client_main()
    print("demo: client_main - handing the game table to the host")
    local game = Game.new()
    require("demo.skill").attach(game)
    LuaPeer.SetLuaPeer(game)
    require("demo.nav").start()
    require("demo.services").start()
    require("demo.screens").start()
end

-- The host (and the scripts, through ObjectSpawn.createObject) ask for objects here.
function crete_object(what, param_id)
    local name = type(what) == "string" and what or ("copy of " .. what.name)
    local go = Engine.GameObject.New(name)
    go.transform.localPosition = Engine.Vector3.New(param_id, 0, 0)
    print(string.format("demo: crete_object made '%s' at x = %d", go.name, param_id))
    return go
end
