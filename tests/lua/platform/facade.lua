-- The services facade from the scripts: the callback table, sign-in, a rewarded video
-- that fails once and then plays, remote values, the A/B group and the cipher.
local events = {}
local game = {}
local function note(text) events[#events + 1] = text end
function game.OnLoginSuccess(plat, account, nick) note("login " .. plat .. " " .. account .. " " .. nick) end
function game.LoadAdSuccess(kind, placement, network) note("loaded " .. kind .. " " .. network) end
function game.OnAdError(kind, placement, network, code, message) note("error " .. kind .. " " .. code) end
function game.PlayAdBegin(kind, placement, network) note("begin " .. placement) end
function game.PlayAdBack(kind, result, placement, network) note("back " .. tostring(result) .. " " .. placement) end
function game:OnABTest(key, value) note("ab " .. key .. " " .. value) end
LuaPeer.SetLuaPeer(game)

assert(VelaSdkInterface.AesDecryptor_Base64(VelaSdkInterface.AesEncryptor_Base64("秘密 text", "0123456789abcdef", "iv"),
    "0123456789abcdef", "iv") == "秘密 text")
assert(VelaSdkInterface.AesEncryptor_Base64("x", "short", "iv") == nil)
assert(VelaSdkInterface.AesEncryptor_Base64("hello world", "0123456789abcdef", "iv") == "gWm+1O9JqIdFWcWyANqt5w==")
assert(VelaSdkInterface.New() ~= nil and AdvType.Video == 1 and PLAT.GOOGLE == 1)
VelaSdkInterface.SetAdvEnable(false, true, false)

local function has(text)
  for _, e in ipairs(events) do if e == text then return true end end
  return false
end

local played = false
return function(frame)
  if not played and VelaSdkInterface.GetVideoCanPlay(AdvType.Video) then
    VelaSdkInterface.PlayVideo(AdvType.Video, "shop", 0, 0)
    played = true
  end
  if has("back true shop") then
    assert(has("login 1 p-42 Ann"), table.concat(events, "; "))
    assert(has("error 1 NO_FILL"), table.concat(events, "; "))
    assert(has("loaded 1 SimNet") and has("begin shop"))
    assert(has("ab gift_inter 1"), table.concat(events, "; "))
    assert(VelaSdkInterface.RemoteConfigGetValue("welcome") == "Hello from remote config")
    assert(VelaSdkInterface.RemoteConfigGetValue("coins") == "150")
    assert(VelaSdkInterface.RemoteConfigGetValue("speed") == "2")
    assert(VelaSdkInterface.RemoteConfigGetValue("nothing") == nil)
    return true
  end
  assert(frame < 590, "no reward by frame " .. frame .. ": " .. table.concat(events, "; "))
end
