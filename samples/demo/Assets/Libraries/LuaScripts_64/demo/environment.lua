-- The demo's harbour: a level with a scene root, day and night, two virtual cameras with
-- camera limits, and a sea moved by waves. It fades to night and back, turns the camera
-- and says what changed.
local Environment = {}

local LOAD_FRAME, REPORT_FRAME, FADE_FRAME, FADE_FRAMES = 3, 6, 8, 24
local TURN_FRAME, BACK_FRAME, DAY_FRAME = 36, 50, 62

local state = {}

local function say(fmt, ...) print("demo: environment: " .. string.format(fmt, ...)) end
local function colour(c) return string.format("(%.2f, %.2f, %.2f)", c.r, c.g, c.b) end
local function fog()
    local rs = Engine.RenderSettings
    return string.format("fog %s density %.3f, %g to %g", colour(rs.fogColor), rs.fogDensity, rs.fogStartDistance,
        rs.fogEndDistance)
end
local function live()
    local brain = CameraManager.rigBrain
    local camera = brain and brain.ActiveVirtualCamera
    return camera and camera.gameObject.name or "none"
end

-- Night's fog fades in over the sky's cross-fade; the switch itself happens at the end.
local function fadeStep(t)
    local from, to = state.root.day.fogColor, state.root.night.fogColor
    Engine.RenderSettings.fogColor = Engine.Color.Lerp(from, to, t)
    Engine.RenderSettings.fogDensity = 0.01 + 0.02 * t
end

local steps = {
    [LOAD_FRAME] = function()
        AssetProxy.LoadScene("Harbor.scene", "harbor", state, function(s, handle) s.handle = handle end)
    end,
    [REPORT_FRAME] = function()
        local scene = SceneManager.MainScene
        if not (state.handle and scene) then return say("the harbour did not load") end
        state.root = scene.Root
        local main = SceneManager.MainCamera
        say("%s is the main scene; the host camera took its background %s; %d camera limits; live camera %s",
            scene.Name, colour(main.backgroundColor), #state.root.cameraLimit, live())
        say("day: %s", fog())
    end,
    [FADE_FRAME] = function()
        if not state.root then return end
        state.root.night:ChangeAlpha(2, FADE_FRAMES / 30)
        state.root.day:ChangeAlpha(2, FADE_FRAMES / 30)
        state.fading = 0
    end,
    [TURN_FRAME] = function()
        if not state.root then return end
        local limit = state.root.cameraLimit[2]
        limit:save()
        limit.camera.Priority = 20
        say("turning to %s (priority 20)", limit.camera.gameObject.name)
    end,
    [TURN_FRAME + 1] = function()
        if state.root then say("live camera %s, blending %s", live(), tostring(CameraManager.rigBrain.IsBlending)) end
    end,
    [BACK_FRAME] = function()
        if not state.root then return end
        local limit = state.root.cameraLimit[2]
        limit.camera.Priority = 5
        limit:reset()
    end,
    [BACK_FRAME + 1] = function()
        if state.root then say("back to %s; Camera-2 was reset to where it was saved", live()) end
    end,
    [DAY_FRAME] = function()
        if not state.root then return end
        state.root:ChangeDayNight(1)
        Engine.RenderSettings.fogDensity = 0.01
        say("day again: %s", fog())
    end,
}

function Environment.update(frame)
    local step = steps[frame]
    if step then step() end
    if state.fading then
        state.fading = state.fading + 1
        local t = math.min(state.fading / FADE_FRAMES, 1)
        fadeStep(t)
        if state.fading % 8 == 0 then say("fading to night, %3.0f%%: %s", t * 100, fog()) end
        if t >= 1 then
            state.fading = nil
            state.root:ChangeDayNight(2)
            say("night: %s; NIGHT_LERP %g", fog(), Engine.Shader.GetGlobalFloat("NIGHT_LERP"))
        end
    end
end

return Environment
