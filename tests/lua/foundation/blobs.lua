-- Table blobs reach the scripts as host buffers and come back as equal tables.
local blob = table.toblob({ 1, "two", nested = { flag = true, pi = 3.5 } })
local back = table.loadblob(blob)
assert(back[1] == 1 and back[2] == "two" and back.nested.flag == true and back.nested.pi == 3.5)
return function() return true end
