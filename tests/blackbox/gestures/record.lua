-- Records every si_ call a replay causes and compares the record with the case's
-- expected lines. Run as `gamehost exec record.lua --input CASE.replay` with the
-- environment variable GESTURE_CASE naming the same replay, whose "#= " comment lines
-- are the expected transcript, one record per line, in call order:
--   f<frame> down|up <id> (<x>,<y>)
--   f<frame> hold|slide <id> (<start x>,<start y>)->(<x>,<y>)[~ when Stay]
-- The script ends half a second after the replay's last event.
local path = assert(os.getenv("GESTURE_CASE"), "GESTURE_CASE names the replay")
local expected, lastTime = {}, 0
for line in io.lines(path) do
    local want = line:match("^#= (.*)$")
    if want then expected[#expected + 1] = want end
    local t = tonumber(line:match("^%s*([%d%.]+)%s"))
    if t then lastTime = math.max(lastTime, t) end
end

local seen = {}
local function xy(v) return string.format("(%g,%g)", v.x, v.y) end
local function recorder(kind)
    return function(self, list)
        assert(self and list.Count > 0, kind .. ": a call with the table and a non-empty list")
        for i = 0, list.Count - 1 do
            local d = list[i]
            local text = "f" .. d.Frame .. " " .. kind .. " " .. d.Id .. " "
            if kind == "down" or kind == "up" then
                text = text .. xy(d.Current)
                if d.Start ~= Engine.Vector3.zero or d.Stay then text = text .. " !start/stay" end
            else
                text = text .. xy(d.Start) .. "->" .. xy(d.Current) .. (d.Stay and "~" or "")
            end
            -- The record is made in the frame pass of the frame that calls us.
            if d.Frame ~= Engine.Time.frameCount then text = text .. " !frame " .. Engine.Time.frameCount end
            if math.abs(d.Time - Engine.Time.realtimeSinceStartup) > 1e-5 then
                text = text .. string.format(" !time %.6f", d.Time)
            end
            if d.Current.z ~= 0 or d.Start.z ~= 0 then text = text .. " !z" end
            seen[#seen + 1] = text
        end
    end
end
LuaPeer.SetLuaPeer({ si_down = recorder("down"), si_up = recorder("up"),
                     si_holding = recorder("hold"), si_sliding = recorder("slide") })

return function()
    if Engine.Time.realtimeSinceStartup < lastTime + 0.5 then return false end
    for i = 1, math.max(#seen, #expected) do
        if seen[i] ~= expected[i] then
            error(string.format("%s: record %d is %s, expected %s\nseen:\n  %s", path, i,
                tostring(seen[i]), tostring(expected[i]), table.concat(seen, "\n  ")), 0)
        end
    end
    print(path .. ": " .. #seen .. " records as expected")
    return true
end
