-- The loading screen through its accessor: texts, the bar and its animation.
local screen = LoadingComponent.instance
assert(screen, "no loading screen")
assert(LoadingComponent.instance == screen, "the accessor gives the one screen")

screen.gameName = "Knights"
screen.gameType = "RPG"
assert(screen.gameName == "Knights" and screen.gameType == "RPG")
assert(screen.gameNameVisible)
screen.gameNameVisible = false
assert(not screen.gameNameVisible)

local tween
return function(frame)
    -- The screen starts (and runs its own first animation) in the frame after it was made.
    if frame == 1 then return false end
    if frame == 2 then
        tween = screen:DOValue(50, 0.5)
        assert(tween:IsActive(), "the animation runs")
        return false
    end
    if screen.value < 50 then
        assert(frame < 60, "the bar did not reach 50: " .. screen.value)
        return false
    end
    assert(not tween:IsActive(), "the animation ended")
    screen.value = 75
    assert(math.abs(screen.value - 75) < 1e-6)
    screen:updateversion()
    screen:updateTitleSize()
    return true
end
