-- The UI toolkit's pass-throughs: the default font, and a change of language from text
-- assets loaded out of the packed game (a good file, a broken one and an empty one). The
-- companion test lua_ui_language_log reads what the toolkit logged.
UtilProxy.ChangeDefaultFont("NotoSansSC")
UtilProxy.ChangeDefaultFont("NotoSansSC")
local ok, err = pcall(UtilProxy.ChangeDefaultFont, {})
assert(not ok and err:find("UtilProxy.ChangeDefaultFont", 1, true), err)

UtilProxy.onLanguage(nil)
ok, err = pcall(UtilProxy.onLanguage, Engine.GameObject.New("probe"))
assert(not ok and err:find("onLanguage: expected a TextAsset, got GameObject", 1, true), err)

local handles = {}
for _, name in ipairs({ "zh", "broken", "empty" }) do
    AssetProxy.Load("Assets/Lang/" .. name .. ".xml", name, function(handle, data)
        assert(handle ~= nil, "no asset for " .. data)
        handles[data] = handle
    end)
end

return function()
    if not (handles.zh and handles.broken and handles.empty) then return false end
    local zh, broken, empty = handles.zh.assetSign.asset, handles.broken.assetSign.asset, handles.empty.assetSign.asset
    assert(zh.text:find("开始游戏", 1, true) and empty.text == "")
    UtilProxy.onLanguage(empty)
    UtilProxy.onLanguage(zh)
    UtilProxy.onLanguage(broken)
    for _, handle in pairs(handles) do handle:Dispose() end
    Engine.Debug.LogWarning("ui language: done")
    return true
end
