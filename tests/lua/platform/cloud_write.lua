-- The cloud save, first run: nothing is there; the second save is written.
local loaded = nil
LuaPeer.SetLuaPeer({})
VelaSdkInterface.login(function() end, function(data) loaded = data or "none" end)
local step = 0
return function(frame)
  step = step + 1
  if step == 5 then VelaSdkInterface.SaveGame("opening") end  -- opens the game and reads it
  if loaded == "none" and step == 15 then VelaSdkInterface.SaveGame("saved at run one") end
  if step == 25 then
    assert(loaded == "none", tostring(loaded))
    return true
  end
end
