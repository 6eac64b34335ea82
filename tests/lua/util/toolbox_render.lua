-- HostTool's fog, shader values and camera operations in a started host, and what they do
-- with nothing or unknown names: logged, nothing changed, never raised.
local RenderSettings = Engine.RenderSettings
local function Color(r, g, b, a) return Engine.Color.New(r, g, b, a) end

RenderSettings.fogColor = Color(0.2, 0.3, 0.4, 1)
HostTool.setSceneFog(5, 50, Color(0, 0, 0, 0), Engine.FogMode.Linear, true)
local kept = RenderSettings.fogColor
assert(math.abs(kept.r - 0.2) < 1e-6 and math.abs(kept.b - 0.4) < 1e-6, "the zero colour keeps the fog colour")
assert(RenderSettings.fogMode == Engine.FogMode.Linear and RenderSettings.fog)
assert(RenderSettings.fogStartDistance == 5 and RenderSettings.fogEndDistance == 50)
HostTool.setSceneFog(1, 2, Color(1, 0, 0, 1), 3, false)
assert(RenderSettings.fogColor.r == 1 and RenderSettings.fogMode == 3 and not RenderSettings.fog)
HostTool.setSceneFog(7, 8, Color(0, 1, 0, 1), 9, true)  -- no such mode: nothing changes
assert(RenderSettings.fogStartDistance == 1 and not RenderSettings.fog and RenderSettings.fogColor.g == 0)

HostTool.SetGlobalVector("_Wind", Engine.Vector4.New(1, 2, 3, 4))
assert(Engine.Shader.GetGlobalVector("_Wind").w == 4)
HostTool.ShaderGlobalFloat("NIGHT_LERP", 0.25)
assert(Engine.Shader.GetGlobalFloat("NIGHT_LERP") == 0.25)
HostTool.debugDrawRay(Engine.Vector3.zero, Engine.Vector3.up, Color(1, 0, 0, 1))

local plain = Engine.GameObject.New("plain")
HostTool.switchShader(plain, "Custom/NoSuchShader", true)
HostTool.switchShader(nil, "Custom/NoSuchShader", false)
HostTool.setPrefabOpacity(plain, 0.5)
HostTool.setPrefabOpacity(nil, 0.5)
HostTool.setGObjectBlur(nil)
HostTool.setUIModelTexture(nil, nil, "ui://Models/hero")
HostTool.ChangeDamping(nil, 2)
HostTool.ChangeFocusCamera(nil)
HostTool.RecoverFocusCamera(nil)

local brain = SceneManager.MainCamera:GetComponent("RigBrain")
HostTool.CameraMoveSpeed(0.75)
assert(math.abs(brain.blendTime - 0.75) < 1e-6)

assert(HostTool.GetFocusCamera() == nil, "no Focus Camera under the Launcher")
local focusNode = HostTool.GetTransformForLauncher("Focus Camera", true)
assert(HostTool.GetFocusCamera() == nil, "a node without a camera is no focus camera")
local target = Engine.GameObject.New("focus target")
target:SetActive(false)
HostTool.ChangeFocusCamera(target)
assert(target.activeSelf)
HostTool.RecoverFocusCamera(target)
assert(not target.activeSelf)
assert(focusNode.name == "Focus Camera")
print("toolbox render: done")
