-- LogEx levels, switch and a handler written in Lua.
local seen = {}
local handler = {}
function handler:Info(message, level) seen[#seen + 1] = "I" .. level .. ":" .. message end
function handler:Warning(message) seen[#seen + 1] = "W:" .. message end
function handler:Error(message) seen[#seen + 1] = "E:" .. message end
function handler:Exception(message) seen[#seen + 1] = "X:" .. message end

local default = LogEx.LogHandler
assert(LogEx.LogLevel == 3 and LogEx.Enable == true and default ~= nil)
LogEx.LogHandler = handler
assert(LogEx.LogHandler == handler)

LogEx.Info("a")
LogEx.InfoWithLevel("hidden", 1)
LogEx.InfoFormat("{0}+{1}", 1, "two")
LogEx.Warning(42)
LogEx.ErrorFormat("{1}{0}", "y", "x")
LogEx.Exception("boom")
LogEx.LogLevel = 1
LogEx.Info("filtered")
LogEx.Warning("filtered")
LogEx.Error("kept")
LogEx.LogLevel = -1
LogEx.InfoWithLevel("deep", 2)
LogEx.InfoWithLevelFormat(1, "n={0}", true)
LogEx.Enable = false
LogEx.Error("off")
LogEx.Enable = true
LogEx.LogHandler = nil
LogEx.Error("nobody listens")
LogEx.LogHandler = default
LogEx.LogLevel = 3

local expected = {"I3:a", "I3:1+two", "W:42", "E:xy", "X:boom", "E:kept", "I5:deep", "I4:n=true"}
assert(#seen == #expected, table.concat(seen, ","))
for i, line in ipairs(expected) do assert(seen[i] == line, i .. ": " .. tostring(seen[i])) end
return function() return true end
