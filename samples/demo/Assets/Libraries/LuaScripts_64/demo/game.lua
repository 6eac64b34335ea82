-- The demo's game table: counts frames, spawns an object, moves it, and says what happens.
local Content = require "demo.content"
local Characters = require "demo.characters"

local Game = {}
Game.__index = Game

local SPAWN_FRAME = 10
local QUIT_FRAME = 90

function Game.new()
    return setmetatable({ frames = 0, fixedSteps = 0, presses = {}, content = Content.new() }, Game)
end

function Game:update()
    self.frames = self.frames + 1
    if self.frames == 1 then self:loadSave() end
    self.content:update(self.frames)
    require("demo.environment").update(self.frames)
    Characters.update(self.frames)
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
        self:reportClock()
        print("demo: asking the host to quit")
        Engine.Application.Quit()
    end
end

-- Local data and the clocks: a run counter that survives restarts, and network time.
local SAVE_KEY = "demo"

function Game:loadSave()
    local data = UtilProxy.readData(SAVE_KEY)
    local save = data and table.loadblob(data) or { runs = 0 }
    save.runs = (save.runs or 0) + 1
    UtilProxy.saveData(SAVE_KEY, table.toblob(save))
    print(string.format("demo: run %d on this device (local data)", save.runs))
    self.clock = GameServerTime.New()
    self.clock:GetNetTime()
    UtilProxy.get_time()
end

function Game:reportClock()
    local net = self.clock and self.clock.server_time or -1
    print(string.format("demo: %.0f ms of wall clock since the first frame; network time %s", UtilProxy.get_time(),
        net == -1 and "not available" or os.date("!%Y-%m-%d %H:%M:%S UTC", net)))
end

function Game:fixedUpdate()
    self.fixedSteps = self.fixedSteps + 1
end

function Game:lateUpdate() end

-- Gestures arrive once per frame as lists of InputData records (list.Count, list[i] from 0).
local function each(list, fn)
    for i = 0, list.Count - 1 do fn(list[i]) end
end
local function where(p) return string.format("(%d, %d)", p.x, p.y) end

function Game:si_down(list)
    each(list, function(d) self.presses[d.Id] = { at = d.Current, time = d.Time } end)
end

function Game:si_holding(list)
    each(list, function(d)
        if not d.Stay then print("demo: holding at " .. where(d.Current)) end
    end)
end

function Game:si_sliding(list)
    each(list, function(d)
        if self.presses[d.Id] then self.presses[d.Id].slid = true end
    end)
end

function Game:si_up(list)
    each(list, function(d)
        local press = self.presses[d.Id]
        if not press then return end
        self.presses[d.Id] = nil
        local held = d.Time - press.time
        if press.slid then
            local dx = d.Current.x - press.at.x
            print(string.format("demo: swipe %s from %s to %s", dx >= 0 and "right" or "left", where(press.at),
                where(d.Current)))
            if self.crate then  -- the crate follows the swipe
                local t = self.crate.transform
                t.localPosition = t.localPosition + Engine.Vector3.New(dx >= 0 and 1 or -1, 0, 0)
            end
        elseif held <= 0.3 then
            print("demo: tap at " .. where(d.Current))
        else
            print(string.format("demo: long press of %.1f s at %s", held, where(d.Current)))
        end
    end)
end

function Game:app_pause(paused)
    print(paused and "demo: paused" or "demo: resumed")
end

function Game:shutDown()
    print(string.format("demo: shutDown after %d frames and %d physics steps", self.frames, self.fixedSteps))
end

return Game
