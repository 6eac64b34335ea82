-- The sound manager through SoundProxy: handles (1 up, 0 the music, -1 with effects off),
-- effects waiting for the "Audio" package, the source pool, stop with and without a fade,
-- music that fades from one clip to the next. The companion C++ test measures the same
-- script's --audio-out file; the timeline below is in frames of 1/30 s.
local script = {}
local at = {}      -- frame -> action
local function on(frame, action) at[frame] = action end

local off = (function() SoundProxy.OpenSound(false); local h = SoundProxy.playSound("click", 1, false, 1); SoundProxy.OpenSound(true); return h end)()
assert(off == -1, "effects off: -1")

-- Frame 1: the first effect waits for the package and keeps its handle.
local boom = SoundProxy.playSound("boom", 1, false, 1)
assert(boom == 1, "the first handle is 1, got " .. tostring(boom))
local ghost = SoundProxy.playSound("nothing", 1, false, 1)
assert(ghost == 2)

on(30, function()                        -- 1.0 s: boom (0.5 s) is over; a looped click
    SoundProxy.stop(ghost, 0)            -- a name not in Audio waits until stopped
    -- The click's clip loads on first need: the effect waits under a new handle, and when
    -- the clip arrives it plays on the idle source, which takes that handle over.
    script.loop = SoundProxy.playSound("click", 1, true, 1)
    assert(script.loop == 3, "a new handle while the clip loads: " .. tostring(script.loop))
end)
on(60, function() SoundProxy.stop(script.loop, 0) end)                  -- 2.0 s: silence
on(75, function() SoundProxy.playBackMusic("bgm", 0) end)               -- 2.5 s: music at 0.125
on(90, function() SoundProxy.playBackMusic("bgm", 3) end)               -- the same name: nothing
on(105, function() SoundProxy.pause(0) end)                             -- 3.5 s: music paused
on(120, function() SoundProxy.unPause(0) end)                           -- 4.0 s: and resumed
on(135, function() SoundProxy.stop(0, 0) end)                           -- 4.5 s: stopped
on(150, function() SoundProxy.OpenMusic(true) end)                      -- 5.0 s: back on
on(165, function() SoundProxy.setVolume(0) end)                         -- 5.5 s: all output paused
on(180, function() SoundProxy.setVolume(0.5) end)                       -- 6.0 s: at half
on(195, function() SoundProxy.setVolume(1); SoundProxy.stop(0, 0.5) end) -- 6.5 s: a half-second fade out
on(225, function()                                                      -- 7.5 s: a fading effect
    script.fading = SoundProxy.playSound("boom", 1, true, 1)
    SoundProxy.stop(script.fading, 0.5)
end)

return function(frame)
    local action = at[frame]
    if action then action() end
    if frame < 260 then return false end
    Engine.Debug.LogWarning("ui sound: done")
    return true
end
