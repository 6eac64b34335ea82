-- The update tests' game: says which content runs, reads an asset from a downloaded
-- bundle, and quits after a few frames.
local Version = require "game.version"

function client_main()
    local notes = AssetProxy.LoadSyn("Assets/Remote/notes.txt")
    local asset = notes and notes.assetSign and notes.assetSign.asset
    print("game: content " .. Version.name .. ", notes: " .. (asset and asset.text or "missing"))
    local frames = 0
    LuaPeer.SetLuaPeer({
        update = function()
            frames = frames + 1
            if frames == 3 then Engine.Application.Quit() end
        end,
    })
end

-- Object spawning is not used here; the host looks the function up at start.
function crete_object() end
