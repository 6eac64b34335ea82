-- HostTool and MacProxy in a started host: layers over a three-level subtree, utility
-- objects under the Launcher, the AI trace switches, haptics and the fixed answers. Calls
-- given nothing are logged, not raised.
local GameObject = Engine.GameObject
local a, b, c = GameObject.New("a"), GameObject.New("b"), GameObject.New("c")
b.transform:SetParent(a.transform, false)
c.transform:SetParent(b.transform, false)
HostTool.ChangeLayer(a.transform, 5)
assert(a.layer == 5 and b.layer == 5 and c.layer == 5)
HostTool.ChangeLayer(b.transform, 40)
assert(b.layer == 5, "a layer outside 0..31 changes nothing")
a.layer = 9
HostTool.SyncLayer(a, 2)
assert(b.layer == 9 and c.layer == 9, "the root's own layer")
HostTool.ChangeLayer(nil, 3)
HostTool.SyncLayer(nil, 3)

assert(HostTool.GetTransformForLauncher("", true) == nil)
assert(HostTool.GetTransformForLauncher("Pool", false) == nil)
local pool = HostTool.GetTransformForLauncher("Pool", true)
assert(pool.name == "Pool" and pool.parent.name == "Launcher")
assert(HostTool.GetTransformForLauncher("Pool", true) == pool)
local effects = HostTool.GetUIEffectPool()
assert(effects.name == "UIEffectPool" and effects.parent == pool.parent and HostTool.GetUIEffectPool() == effects)

HostTool.AddAiStateDic(1, 10, 2, true, 0)  -- recording is off: nothing
HostTool.ChangeWriteState(true)
HostTool.AddAiStateDic(1, 11, 2, true, 1)
HostTool.AddAiStateDic(1, 12, 9, true, 1)  -- not an AI state
HostTool.DoFileLogger(1)
HostTool.ChangeWriteState(false)

HostTool.HapticsOnOff(true)
HostTool.TransientHaptic(2, -1)
HostTool.ContinuousHaptic(0.5, 0.3, 0.7)
HostTool.Haptics(2)
HostTool.Vibrate()
HostTool.StopContinuousHaptic()
HostTool.StopAllHaptics()
HostTool.BeginSample("frame")
HostTool.BeginSample("frame", a)
HostTool.EndSample()

local state = HostTool.getApplicationNetworkState()
assert(state == 0 or state == 1 or state == 2)
assert(HostTool.GetType(a) == "GameObject" and HostTool.GetType(a.transform) == "Transform")
assert(HostTool.GetType(1) == "Double" and not pcall(HostTool.GetType, nil))
assert(MacProxy.GetMacAddress() == "" and MacProxy.Md5Sum("x") == "" and MacProxy.ReadAllText("/etc/hostname") == "")
assert(MacProxy.isEditor() == false)

HostTool.destory(c)
assert(UtilProxy.IsValideUObject(c) == 1, "destroyed at the end of the frame")
return function(frame)
    if frame < 2 then return false end
    assert(UtilProxy.IsValideUObject(c) == 0)
    print("toolbox: done")
    return true
end
