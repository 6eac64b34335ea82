-- A level whose scene root has no camera, among other root objects, and set-ups without
-- lights and a camera limit without its camera: it loads, is bound and can be switched; the
-- messages are the host's.
local state = {}
AssetProxy.LoadScene("Broken.scene", "broken", {}, function(self, handle) state.handle = handle end)
return function()
    if not state.handle then return false end
    local scene = SceneManager.GetByName("broken")
    assert(scene and scene.Root and SceneManager.MainScene == scene)
    scene.Root:ChangeDayNight(2)
    assert(scene.Root.night.gameObject.activeSelf)
    local limit = scene.Root.cameraLimit[1]
    assert(limit and limit.camera == nil, "a limit whose camera is missing")
    limit:save()
    limit:reset()
    return true
end
