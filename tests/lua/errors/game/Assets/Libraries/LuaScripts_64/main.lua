-- A game with the mistakes of a working day: a typo that fails in every frame, a bound call
-- with wrong arguments and a setter given the wrong kind, once each. The host must report
-- each with the file and line a person opens, keep going, and keep print lines in order.
local world = require "game.world"
local game = { late = 0 }

function client_main()
    print("game: started")
    LuaPeer.SetLuaPeer(game)
end

function game.update(self)
    world.step()
end

function game.lateUpdate(self)
    self.late = self.late + 1
    if self.late == 1 then print("game: first lateUpdate") end
    if self.late == 2 then world.badCall() end
    if self.late == 3 then world.badSetter() end
end
