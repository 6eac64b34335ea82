-- raises when required, to show where errors point
local thorn = {}
error("pricked")
return thorn
