-- A game whose update appears late and fails for a while: the loop must keep going.
local tools = require "tools.counter"
local game = { late = 0, errors = 0 }

function client_main()
    LuaPeer.SetLuaPeer(game)
end

function game.lateUpdate(self)
    self.late = self.late + 1
    if self.late == 5 then
        -- From the next frame on, update exists; for three frames it raises.
        self.update = function(me)
            me.firstUpdate = me.firstUpdate or me.late + 1
            if tools.bump() <= 3 then
                me.errors = me.errors + 1
                error("update fails on purpose")
            end
        end
    end
    if self.late == 40 then
        print(string.format("game: missing update looked up, then called from frame %d; lateUpdate %d times; errors %d",
            self.firstUpdate or -1, self.late, self.errors))
    end
end
