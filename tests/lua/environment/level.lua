-- A packed level with its scene root: the host camera takes the level camera's settings,
-- day and night switch the render settings, the virtual cameras are picked by priority,
-- camera limits save and reset their camera, and the water moves.
local state = { switches = {} }
SceneManager.Switched = function(before, after)
    table.insert(state.switches, (before and before.Name or "-") .. ">" .. (after and after.Name or "-"))
end
AssetProxy.LoadScene("Island.scene", "island", {}, function(self, handle) state.handle = handle end)

local function near(a, b) return math.abs(a - b) < 1e-4 end

local steps = {
    function()
        local scene = SceneManager.MainScene
        assert(scene and scene.Name == "Island", "the level is the main scene")
        assert(SceneManager.CurrentScene == scene and scene:IsValid())
        local root = scene.Root
        assert(root and root.file == "island.vox")
        local main = SceneManager.MainCamera
        assert(main and near(main.backgroundColor.b, 0.6) and main.transparencySortMode == 2)
        assert(near(main.rect.y, 0.1) and near(main.rect.height, 0.8))
        assert(CameraManager.mainCamera == main, "the camera manager knows the host camera")
        assert(CameraManager.Instance.gameObject.name == "Main Camera", "the single-instance accessor")
        assert(state.switches[#state.switches] == "Start>Island", "Switched saw the level become active")
        local made = Scene.New("Assets/Levels/Forest.scene")
        assert(made.Name == "Forest" and made.Path == "Assets/Levels/Forest.scene" and not made:IsValid())
        assert(SceneManager.GetByName("ISLAND") == scene and SceneManager.GetByName("start") == SceneManager.PersistScene)
        assert(#root.cameraLimit == 2 and root.cameraLimit[2].maxDis == 90 and root.cameraLimit[2].cameraMoveI == 3)
        assert(root.cameraLimit[1].maxRotX == 30 and root.cameraLimit[1].minRotY == -1)
        assert(#root.alphaGOs == 1 and root.alphaGOs[1].range[1].AlphaType == 1)
        state.root = root
    end,
    function()
        assert(Engine.GameObject.Find("LevelCamera") == nil, "the level camera is gone")
        local root = state.root
        root:ChangeDayNight(2)
        assert(root.night.gameObject.activeSelf and not root.day.gameObject.activeSelf)
        local fog = Engine.RenderSettings.fogColor
        assert(near(fog.r, 0.1) and near(fog.b, 0.3), "night fog")
        assert(Engine.RenderSettings.fogEndDistance == 120)
        assert(Engine.Shader.GetGlobalFloat("NIGHT_LERP") == 1)
        assert(root.main_light.shadows == Engine.LightShadows.Hard, "a device with memory keeps its shadows")
        root:ChangeDayNight(1)
        assert(Engine.RenderSettings.fogEndDistance == 300 and Engine.Shader.GetGlobalFloat("NIGHT_LERP") == 0)
        root:ChangeDayNight(0)
        assert(not root.night.gameObject.activeSelf and not root.day.gameObject.activeSelf)
        assert(Engine.RenderSettings.fogEndDistance == 300, "NONE changes nothing")
    end,
    function()
        local brain = CameraManager.rigBrain
        local live = brain.ActiveVirtualCamera
        assert(live and live.gameObject.name == "Camera-1", "the higher priority is live")
        local body = live:GetFramingTransposer()
        assert(body and body.m_CameraDistance == 50)
        local limit = state.root.cameraLimit[1]
        limit:save()
        state.pos = live.transform.position
        state.rot = live.transform.rotation
        live.transform.position = Engine.Vector3.New(5, 5, 5)
        body.m_CameraDistance = 45
        limit:reset()
        local p = live.transform.position
        assert(p.x == state.pos.x and p.y == state.pos.y and p.z == state.pos.z, "reset puts the camera back exactly")
        assert(body.m_CameraDistance == 50)
        state.root.cameraLimit[2].camera.Priority = 20
    end,
    function()
        assert(CameraManager.rigBrain.ActiveVirtualCamera.gameObject.name == "Camera-2")
        assert(CameraManager.rigBrain.IsBlending, "a change of camera blends")
        local hit = Engine.Physics.Raycast(Engine.Vector3.New(0, 10, 10), Engine.Vector3.New(0, -1, 0), 100, -1)
        assert(hit and hit.collider.gameObject.name == "Rocks" and near(hit.distance, 8))
        local ground = Engine.Physics.SphereCast(Engine.Vector3.New(30, 10, 30), 0.5, Engine.Vector3.New(0, -1, 0), 100, 1)
        assert(ground and ground.collider.gameObject.name == "Ground")
        local water = Engine.GameObject.Find("Water")
        local renderer = water:GetComponent("MeshRenderer")
        assert(renderer.sharedMaterial:GetFloat("_Emission") == 0.25, "the water's shader parameters")
        assert(renderer.isPartOfStaticBatch == false and Engine.GameObject.Find("Rocks") ~= nil)
        return true
    end,
}

local step = 1
return function()
    if not state.handle then return false end
    local done = steps[step]()
    step = step + 1
    return done == true
end
