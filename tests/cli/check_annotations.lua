-- Checks Lua language-server stubs: every file compiles, every annotation is one the
-- language server reads, and every type it names is a built-in type or a class the stubs
-- define. Then the declarations given with --require must be there.
--
--   luajit check_annotations.lua FILE... [--require LINE...]
-- Exit status 0 when all is well; otherwise each fault on stderr and status 1.

local builtin = {}
for name in ("nil any boolean string number integer function table thread userdata lightuserdata unknown self")
        :gmatch("%S+") do
    builtin[name] = true
end
local keywords = {}
for word in ("and break do else elseif end false for function if in local nil not or repeat return then true until while")
        :gmatch("%S+") do
    keywords[word] = true
end

local faults, classes, tables, references, lines = {}, {}, {}, {}, {}
local function fault(where, text) faults[#faults + 1] = where .. ": " .. text end

-- A type expression at `pos` of `s`: returns the position after it, or nil and a reason.
-- Names it uses go to `refs`.
local parseType
local function skip(s, pos) return (s:find("%S", pos)) or #s + 1 end

local function parseFun(s, pos, refs)
    pos = skip(s, pos + 3)
    if s:sub(pos, pos) ~= "(" then return nil, "fun without '('" end
    pos = skip(s, pos + 1)
    if s:sub(pos, pos) ~= ")" then
        while true do
            local name = s:match("^%.%.%.", pos) or s:match("^[%a_][%w_]*%??", pos)
            if not name then return nil, "a parameter without a name" end
            pos = skip(s, pos + #name)
            if s:sub(pos, pos) ~= ":" then return nil, "parameter " .. name .. " without a type" end
            local after, why = parseType(s, skip(s, pos + 1), refs)
            if not after then return nil, why end
            pos = skip(s, after)
            local c = s:sub(pos, pos)
            if c == ")" then break end
            if c ~= "," then return nil, "',' or ')' expected in fun(...)" end
            pos = skip(s, pos + 1)
        end
    end
    pos = pos + 1
    local colon = skip(s, pos)
    if s:sub(colon, colon) == ":" then
        repeat
            local after, why = parseType(s, skip(s, colon + 1), refs)
            if not after then return nil, why end
            pos = after
            colon = skip(s, pos)
        until s:sub(colon, colon) ~= ","
    end
    return pos
end

local function parseSingle(s, pos, refs)
    local after
    if s:match("^fun%s*%(", pos) then
        local why
        after, why = parseFun(s, pos, refs)
        if not after then return nil, why end
    elseif s:sub(pos, pos) == "(" then
        local why
        after, why = parseType(s, skip(s, pos + 1), refs)
        if not after then return nil, why end
        after = skip(s, after)
        if s:sub(after, after) ~= ")" then return nil, "')' expected" end
        after = after + 1
    else
        local name = s:match("^[%a_][%w_%.]*", pos)
        if not name then return nil, "a type expected at '" .. s:sub(pos) .. "'" end
        refs[#refs + 1] = name
        after = pos + #name
        if s:sub(after, after) == "<" then  -- table<K, V>
            repeat
                local why
                after, why = parseType(s, skip(s, after + 1), refs)
                if not after then return nil, why end
                after = skip(s, after)
            until s:sub(after, after) ~= ","
            if s:sub(after, after) ~= ">" then return nil, "'>' expected" end
            after = after + 1
        end
    end
    while true do
        if s:sub(after, after + 1) == "[]" then after = after + 2
        elseif s:sub(after, after) == "?" then after = after + 1
        else break end
    end
    return after
end

function parseType(s, pos, refs)
    local after, why = parseSingle(s, pos, refs)
    while after do
        local bar = skip(s, after)
        if s:sub(bar, bar) ~= "|" then break end
        after, why = parseSingle(s, skip(s, bar + 1), refs)
    end
    return after, why
end

-- A type that must end the text or be followed by a space (and a description).
local function checkType(where, s, pos)
    local refs = {}
    local after, why = parseType(s, pos, refs)
    if not after then return fault(where, why .. " in '" .. s .. "'") end
    if after <= #s and not s:sub(after, after):match("%s") then
        return fault(where, "not a type: '" .. s:sub(pos) .. "'")
    end
    for _, name in ipairs(refs) do references[#references + 1] = { name = name, where = where } end
end

local function checkNames(where, list)
    for name in (list .. ","):gmatch("%s*([^,]*),") do
        if name ~= "" and name ~= "..." and (not name:match("^[%a_][%w_]*$") or keywords[name]) then
            fault(where, "'" .. name .. "' is not a parameter name")
        end
    end
end

local tags = {
    meta = function() end,
    class = function(where, rest)
        local name, base = rest:match("^([%a_][%w_%.]*)%s*:?%s*([%w_%.]*)")
        if not name then return fault(where, "a class without a name") end
        if classes[name] then fault(where, "class " .. name .. " is defined twice") end
        classes[name] = true
        if base ~= "" then references[#references + 1] = { name = base, where = where } end
    end,
    field = function(where, rest)
        local name, at = rest:match("^[%a_][%w_]*%??()%s+()")
        if not name then return fault(where, "a field without a name: '" .. rest .. "'") end
        checkType(where, rest, at)
    end,
    param = function(where, rest)
        local at = rest:match("^%.%.%.%s+()") or rest:match("^[%a_][%w_]*%??%s+()")
        if not at then return fault(where, "a parameter without a name: '" .. rest .. "'") end
        checkNames(where, rest:match("^[%w_%.]+"))
        checkType(where, rest, at)
    end,
    ["return"] = function(where, rest) checkType(where, rest, 1) end,
    overload = function(where, rest)
        if not rest:match("^fun%s*%(") then return fault(where, "an overload is a fun(...) type") end
        checkType(where, rest, 1)
    end,
    operator = function(where, rest)
        local op, at = rest:match("^(%a+)()")
        if not op then return fault(where, "an operator without a name") end
        local operand = rest:match("^%s*(%b())", at)
        if operand then
            checkType(where, operand:sub(2, -2), 1)
            at = at + #rest:match("^%s*%b()", at)
        end
        local result = rest:match("^%s*:%s*()", at)
        if not result then return fault(where, "an operator without a result type") end
        checkType(where, rest, result)
    end,
}

local function checkFile(file)
    local chunk, syntax = loadfile(file)
    if not chunk then fault(file, syntax) end
    local n = 0
    for line in io.lines(file) do
        n = n + 1
        local where = file .. ":" .. n
        lines[#lines + 1] = line
        local tag, rest = line:match("^%-%-%-@(%a+)%s*(.-)%s*$")
        if tag then
            if tags[tag] then tags[tag](where, rest) else fault(where, "unknown annotation @" .. tag) end
        end
        local assigned = line:match("^([%a_][%w_%.]*)%s*=")
        if assigned then tables[assigned] = true end
        local owner, params = line:match("^function ([%w_%.]-)[%.:]?[%a_][%w_]*%((.-)%) end$")
        if line:match("^function ") then
            if not params then fault(where, "not a function stub: " .. line)
            else
                checkNames(where, params)
                if owner ~= "" and not tables[owner] then fault(where, "the table " .. owner .. " is not defined above") end
            end
        end
    end
end

local files, required, mode = {}, {}, "files"
for _, a in ipairs(arg) do
    if a == "--require" then mode = "require"
    elseif mode == "files" then files[#files + 1] = a
    else required[#required + 1] = a end
end
if #files == 0 then
    io.stderr:write("usage: luajit check_annotations.lua FILE... [--require LINE...]\n")
    os.exit(2)
end
for _, file in ipairs(files) do checkFile(file) end
for _, ref in ipairs(references) do
    if not builtin[ref.name] and not classes[ref.name] then fault(ref.where, "the type " .. ref.name .. " is not defined") end
end
local present = {}
for _, line in ipairs(lines) do present[line] = true end
for _, line in ipairs(required) do
    if not present[line] then fault("stubs", "missing: " .. line) end
end
for _, f in ipairs(faults) do io.stderr:write(f, "\n") end
print(string.format("%d stub files, %d classes, %d type references, %d required lines: %d faults", #files,
    (function() local c = 0 for _ in pairs(classes) do c = c + 1 end return c end)(), #references, #required, #faults))
os.exit(#faults == 0 and 0 or 1)
