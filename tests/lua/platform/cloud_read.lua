-- The cloud save, next run: what the first run wrote is read back.
local loaded = nil
LuaPeer.SetLuaPeer({})
VelaSdkInterface.login(function() end, function(data) loaded = data or "none" end)
VelaSdkInterface.SaveGame("this run")
return function(frame)
  if loaded then
    assert(loaded == "saved at run one", loaded)
    return true
  end
  assert(frame < 60, "nothing read by frame " .. frame)
end
