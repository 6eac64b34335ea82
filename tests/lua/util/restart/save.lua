UtilProxy.saveData("profile", table.toblob({runs = 1, best = 99.5}))
return function() return true end
