-- The demo's game table: counts frames, spawns an object, moves it, and says what happens.
local Game = {}
Game.__index = Game

local SPAWN_FRAME = 10
local QUIT_FRAME = 90

function Game.new()
    return setmetatable({ frames = 0, fixedSteps = 0 }, Game)
end

function Game:update()
    self.frames = self.frames + 1
    if self.frames == 1 then
        print(string.format("demo: first frame on %s, %dx%d screen, target %d fps",
            Engine.Application.platform == Engine.RuntimePlatform.LinuxPlayer and "Linux" or "another platform",
            Engine.Screen.width, Engine.Screen.height, Engine.Application.targetFrameRate))
    elseif self.frames == SPAWN_FRAME then
        ObjectSpawn.createObject("crate", 3)
        self.crate = Engine.GameObject.Find("crate")
    elseif self.crate and self.frames % 20 == 0 then
        local t = self.crate.transform
        t.localPosition = t.localPosition + Engine.Vector3.up
        print(string.format("demo: frame %d, game time %.2f s, crate at %s", self.frames, Engine.Time.time,
            tostring(t.localPosition)))
    end
    if self.frames == QUIT_FRAME then
        print("demo: asking the host to quit")
        Engine.Application.Quit()
    end
end

function Game:fixedUpdate()
    self.fixedSteps = self.fixedSteps + 1
end

function Game:lateUpdate() end

function Game:app_pause(paused)
    print(paused and "demo: paused" or "demo: resumed")
end

function Game:shutDown()
    print(string.format("demo: shutDown after %d frames and %d physics steps", self.frames, self.fixedSteps))
end

return Game
