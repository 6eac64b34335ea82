local data = UtilProxy.readData("profile")
assert(data ~= nil, "the save of the earlier run is there")
local profile = table.loadblob(data)
assert(profile.runs == 1 and profile.best == 99.5)
return function() return true end
