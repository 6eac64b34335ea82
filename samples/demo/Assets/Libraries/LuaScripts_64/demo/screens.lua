-- The demo's screen and sound: the main screen's UI package (which depends on the common
-- one) loaded by name, its button tapped by a timer as a player would, the tap playing an
-- effect, and background music that fades into a second tune.
local Screens = {}

local function loadOrder()
    return table.concat(UI.Packages.Names(), " -> ")
end

function Screens.start()
    SoundProxy.playBackMusic("garden", 0.5)
    UIManager.loadUI("MainScreen", function()
        print("demo: UI packages loaded in this order: " .. loadOrder())
        local screen = UI.Packages.GetByName("MainScreen"):CreateObject("Main")
        UI.Stage.AddChild(screen)
        local play = screen:GetChild("play")
        play.luaTable = { taps = 0 }
        play:OnClick(function()
            play.luaTable.taps = play.luaTable.taps + 1
            local handle = SoundProxy.playSound("click", 1, false, 1)
            print(string.format("demo: '%s' tapped (%d), click effect %d", play.title, play.luaTable.taps, handle))
        end)
        UI.Timers.Add(0.5, 2, function() play:Click() end)
        UI.Timers.CallLater(1.5, function()
            print("demo: the music fades into the evening tune")
            SoundProxy.playBackMusic("evening", 1)
        end)
    end)
end

return Screens
