local M = { level = 3 }
function M.fail() error("the tide turned") end
return M
