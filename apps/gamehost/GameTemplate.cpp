/*
 * Holds the files of a small starter game as string literals and hands them out as a table of
 * relative paths and texts. The texts depend on one another: the main chunk requires the world
 * module, which loads the settings, the hero and the scene by address, and the pack description
 * lists the folders they lie in. Renaming or moving an entry therefore means changing the texts
 * that refer to it as well. The literals are raw strings, so a closing parenthesis directly
 * followed by a double quote inside a text would end it early.
 */
#include "GameTemplate.h"

namespace gamehost {
namespace {

// The asset folders listed here cover each path of the table below except pack.json itself. A file
// added in a new folder needs an entry here, or the description will not name it.
constexpr const char* buildDescription = R"(// How `gamehost pack` packs this game (docs/PACKING.md): every file is in one bundle.
{
  "channel": "taptap",
  "version": "1.0.0",
  "timestamp": "2024-01-01T00:00:00Z",
  "groups": [
    {
      "name": "game",
      "bundles": [
        { "name": "scripts", "assets": ["Assets/Libraries/LuaScripts_64"] },
        { "name": "things", "assets": ["Assets/Data", "Assets/Prefabs"] },
        { "name": "levels", "assets": ["Assets/Libraries/Level/Levels"] },
        { "name": "shaders", "assets": ["Assets/Shaders"] }
      ]
    }
  ],
  // The host loads the "shader" label before the game starts.
  "labels": { "shader": ["Assets/Shaders/**"] }
}
)";

// Content loading starts in the first update rather than in client_main, and the game quits itself
// at update 60. At 30 frames a second that is 60 / 30 = 2 seconds, so a new game ends on its own
// when tried out.
constexpr const char* mainChunk = R"(-- The entry chunk: the host runs it, then calls client_main, which hands the game table
-- to the host. The host then calls the table's functions once per frame (docs/SCRIPT_API.md).
local World = require "game.world"

---@type GameTable
local Game = { frames = 0 }

local QUIT_FRAME = 60  -- two seconds of game time; without a quit the game runs until Ctrl-C

function Game:update()
    self.frames = self.frames + 1
    if self.frames == 1 then World.start() end
    if self.frames == QUIT_FRAME then
        print("game: quitting after " .. self.frames .. " frames")
        Engine.Application.Quit()
    end
end

function Game:shutDown()
    print("game: shut down")
end

function client_main()
    LuaPeer.SetLuaPeer(Game)
end

-- The host asks the game for objects by name or template here (ObjectSpawn.createObject).
function crete_object(what, id)
    local go = Engine.GameObject.New(type(what) == "string" and what or what.name)
    go.transform.localPosition = Engine.Vector3.New(id, 0, 0)
    return go
end
)";

// The two asset addresses repeat table paths in full, while the scene goes by its file name alone.
// Each callback tests for a nil handle first, so one failed load prints a line and leaves the
// others unaffected.
constexpr const char* worldModule = R"(-- A module: `require "game.world"` reads the chunk game/world, this file.
-- It loads the game's content by address; every load calls back with a handle (nil when
-- the load failed) that keeps the content alive until it is disposed of.
local World = {}

local SETTINGS = "Assets/Data/Settings.asset"  -- a data asset: one typed record
local HERO = "Assets/Prefabs/Hero.prefab"      -- a template: loading makes an instance
local MEADOW = "Meadow.scene"                  -- a scene under Assets/Libraries/Level/Levels

function World.start()
    AssetProxy.Load(SETTINGS, nil, function(handle)
        if not handle then return print("game: " .. SETTINGS .. " did not load") end
        local settings = handle.assetSign.asset
        print(string.format("game: %s, hero speed %.1f", settings:Get("title"), settings:Get("heroSpeed")))
    end)
    AssetProxy.Load(HERO, nil, function(handle)
        if not handle then return print("game: " .. HERO .. " did not load") end
        World.hero = handle.assetSign.asset
        print(string.format("game: %s stands at %s", World.hero.name, tostring(World.hero.transform.position)))
    end)
    AssetProxy.LoadScene(MEADOW, nil, nil, function(handle)
        if not handle then return print("game: " .. MEADOW .. " did not load") end
        print(string.format("game: scene %s loaded", handle.assetSign.asset.name))
    end)
end

return World
)";

// The keys must match those the world module reads: title is printed as text and heroSpeed with
// one decimal, giving "A new game, hero speed 2.5".
constexpr const char* settingsAsset = R"({ "type": "Settings", "properties": { "title": "A new game", "heroSpeed": 2.5 } }
)";

// The root's name and position are what the world module prints once the hero is loaded; Hat shows
// how a child is nested.
constexpr const char* heroTemplate = R"({
  "name": "Hero",
  "position": [0, 0, 1],
  "components": [ { "type": "Properties", "properties": { "health": 10 } } ],
  "children": [ { "name": "Hat", "position": [0, 1.8, 0] } ]
}
)";

constexpr const char* meadowScene = R"({
  "objects": [
    { "name": "Ground", "scale": [10, 1, 10] },
    { "name": "Tree", "position": [3, 0, 4] }
  ]
}
)";

constexpr const char* shader = R"({ "type": "Shader", "properties": { "name": "Game/Unlit" } }
)";

}  // namespace

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid until the program's static objects are destroyed. Its entries point at string literals,
// which nobody has to free.
const std::vector<TemplateFile>& gameTemplate() {
    static const std::vector<TemplateFile> files = {
        {"pack.json", buildDescription},
        {"Assets/Libraries/LuaScripts_64/main.lua", mainChunk},
        {"Assets/Libraries/LuaScripts_64/game/world.lua", worldModule},
        {"Assets/Data/Settings.asset", settingsAsset},
        {"Assets/Prefabs/Hero.prefab", heroTemplate},
        {"Assets/Libraries/Level/Levels/Meadow.scene", meadowScene},
        {"Assets/Shaders/Unlit.shader", shader},
    };
    return files;
}

}  // namespace gamehost
