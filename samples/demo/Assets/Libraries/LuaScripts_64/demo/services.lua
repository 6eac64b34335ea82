-- The platform services in the demo: sign-in, a rewarded video from the scenario shipped in
-- samples/demo/services, a remote value, and
-- the cloud save, which the next run reads back.
local Services = {}

local calls = {}
local shown = false

function calls.OnLoginSuccess(plat, account, nickName)
    print(string.format("demo: signed in as %s (%s)", nickName, account))
    print("demo: remote configuration says: " .. tostring(VelaSdkInterface.RemoteConfigGetValue("welcome")))
    VelaSdkInterface.SaveGame("open")  -- opens the cloud save; what it holds comes back below
end

function calls.LoadAdSuccess(adType, placement, network)
    print(string.format("demo: ad event LoadAdSuccess type %d from %s", adType, network))
    if adType == AdvType.Video and not shown then
        shown = true
        VelaSdkInterface.PlayVideo(AdvType.Video, "demo_reward", 0, 0)
    end
end

function calls.OnAdError(adType, placement, network, code, message)
    print(string.format("demo: ad event OnAdError type %d: %s (%s)", adType, code, message))
end

function calls.PlayAdBegin(adType, placement, network)
    print(string.format("demo: ad event PlayAdBegin at '%s' on %s", placement, network))
end

function calls.PlayAdBack(adType, result, placement, network)
    print(string.format("demo: ad event PlayAdBack at '%s': %s", placement, result and "reward granted" or "no reward"))
end

local function onCloudData(data)
    print("demo: cloud save read back: " .. (data or "nothing yet"))
    VelaSdkInterface.SaveGame("saved by the demo at " .. os.date("!%Y-%m-%d %H:%M:%S UTC"))
end

function Services.start()
    VelaSdkInterface.SetLuaTab(calls)
    VelaSdkInterface.login(function() end, onCloudData)
    VelaSdkInterface.SetAdvEnable(false, true, false)
end

return Services
