-- The demo's content tour: loads out of the packed bundles, then gives everything back and
-- shows that it went. It instantiates a template, reads a text asset, finds a shader of the
-- "shader" label that the host loaded at start, loads an additive scene, disposes of the
-- handles and unloads the scene, and at the end gives an account of what was released.
local Content = {}
Content.__index = Content

local START_FRAME = 2
local DISPOSE_FRAME = 30
local ACCOUNT_FRAME = 60

local LAMP = "Assets/Prefabs/Lamp.prefab"
local WELCOME = "Assets/Data/welcome.txt"
local GARDEN = "Garden.scene"

function Content.new()
    return setmetatable({ completed = 0, failed = 0, handles = {} }, Content)
end

function Content:say(fmt, ...)
    print("demo: content: " .. string.format(fmt, ...))
end

-- Every load completes here: the handle (nil on failure) and the data value given to Load.
function Content:onLoaded(handle, what)
    if not handle then
        self.failed = self.failed + 1
        self:say("%s did not load", what)
        return
    end
    self.completed = self.completed + 1
    self.handles[what] = handle
    local asset = handle.assetSign.asset
    if what == "lamp" then
        self.lamp = asset
        self:say("template %s instantiated as '%s' with %d child", LAMP, asset.name, asset.transform.childCount)
    elseif what == "welcome" then
        self.text = asset
        self:say("text asset says: %s", (asset.text:gsub("%s+$", "")))
    end
end

function Content:onScene(handle, what)
    self.completed = self.completed + 1
    self.handles[what] = handle
    self.scene = handle.assetSign.asset
    self:say("additive scene %s loaded with %d root objects; GardenLamp %s", self.scene.name, self.scene.rootCount,
        Engine.GameObject.Find("GardenLamp") and "is there" or "is missing")
end

function Content:start()
    AssetProxy.Load(LAMP, "lamp", Content.onLoaded, self)
    AssetProxy.Load(WELCOME, "welcome", Content.onLoaded, self)
    AssetProxy.LoadScene(GARDEN, "garden", self, Content.onScene)
end

function Content:dispose()
    local shader = Shaders.Find("Demo/Unlit")
    self:say("the host's \"shader\" label is %s", shader and ("loaded: Demo/Unlit is cached") or "not loaded")
    local count = 0
    for what, handle in pairs(self.handles) do
        if what ~= "garden" then
            handle:Dispose()
            count = count + 1
        end
    end
    self:say("%d loads completed, %d failed; disposed of %d handles, unloading %s", self.completed, self.failed, count,
        GARDEN)
    AssetProxy.UnloadScene(GARDEN, self, function(s)
        s.unloaded = true
        s:say("scene %s unloaded", GARDEN)
        s.handles.garden:Dispose()
    end)
end

function Content:account()
    if self.completed == 0 then
        self:say("account: nothing was loaded")
        return
    end
    local function gone(object) return object == nil or bridge.isnull(object) end
    self:say("account: lamp instance %s, text asset %s, scene %s, GardenLamp %s",
        gone(self.lamp) and "destroyed" or "still alive",
        gone(self.text) and "unloaded" or "still loaded",
        self.unloaded and "unloaded" or "still loaded",
        Engine.GameObject.Find("GardenLamp") and "still there" or "gone")
end

function Content:update(frame)
    if frame == START_FRAME then
        self:start()
    elseif frame == DISPOSE_FRAME then
        self:dispose()
    elseif frame == ACCOUNT_FRAME then
        self:account()
    end
end

return Content
