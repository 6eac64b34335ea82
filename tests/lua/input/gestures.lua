-- Gestures of gestures.replay reach the game table's si_ functions, run through
-- `gamehost exec gestures.lua --input gestures.replay`.
local tokens = {}
local function note(kind)
    return function(self, list)
        assert(#list == list.Count, "#list")
        local ids = {}
        for i = 0, list.Count - 1 do
            local d = list[i]
            ids[#ids + 1] = tostring(d.Id)
            assert(d.Time > 0 and d.Frame > 0, "clock fields")
            if kind == "down" or kind == "up" then
                assert(d.Start == Engine.Vector3.zero, "Down and Up carry no start")
            else
                assert(d.Start ~= Engine.Vector3.zero, kind .. " carries the press position")
            end
        end
        assert(list[list.Count] == nil and list[-1] == nil, "outside the list")
        local ok, err = pcall(list.get_Item, list, list.Count)
        assert(not ok and err:find("outside", 1, true), "get_Item outside the list")
        assert(list:get_Item(0).Id == list[0].Id, "get_Item")
        assert(list:ToTable()[1].Id == list[0].Id, "ToTable")
        local token = kind .. table.concat(ids, "+") .. (list[0].Stay and "~" or "")
        if tokens[#tokens] ~= token then tokens[#tokens + 1] = token end
        if token == "down0" and not firstDown then
            firstDown = list[0]
            assert(firstDown.Current.x == 100 and firstDown.Current.y == 100, tostring(firstDown.Current))
        end
    end
end

local peer = { si_down = note("down"), si_up = note("up"), si_holding = note("hold"), si_sliding = note("slide") }
LuaPeer.SetLuaPeer(peer)

local expected = "down0 hold0 hold0~ up0 down1 slide1 slide1~ up1 slide2 slide2~ down0 up0 down3+4 up3+4"
return function()
    if Engine.Time.realtimeSinceStartup < 2.7 then return false end
    local seen = table.concat(tokens, " ")
    assert(seen == expected, "\nseen:     " .. seen .. "\nexpected: " .. expected)
    return true
end
