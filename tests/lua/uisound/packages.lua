-- UI packages by name: dependencies one at a time and depth first, each caller told once when
-- the whole set is there, a ready package answering at once with nil, cycles and a package
-- on itself answering once, and what cannot load (a missing dependency, a damaged
-- description) still answering.
local calls = {}
local function caller(name)
    return function(pkg)
        local entry = calls[name] or { count = 0, given = {} }
        entry.count = entry.count + 1
        entry.given[#entry.given + 1] = pkg and pkg.name or "nil"
        calls[name] = entry
    end
end

local main = caller("main")
UIManager.loadUI("Main", main)
UIManager.loadUI("Main", main)             -- the same function: one caller
UIManager.loadUI("Main", caller("main2"))
for _, name in ipairs({ "Self", "Loop1", "Lonely", "Broken" }) do UIManager.loadUI(name, caller(name)) end

local step = 0
return function(frame)
    if step == 0 then
        if not (calls.main and calls.Self and calls.Loop1 and calls.Lonely and calls.Broken) then
            assert(frame < 100, "the packages never completed")
            return false
        end
        assert(calls.main.count == 1 and calls.main2.count == 1, "each caller once")
        assert(calls.main.given[1] == "Extra", "the last completion of the chain: " .. calls.main.given[1])
        -- The toolkit lists packages in the order they arrived; the other loads interleave.
        local names, place = UI.Packages.Names(), {}
        for i, name in ipairs(names) do place[name] = i end
        local listed = table.concat(names, ",")
        assert(place.Main < place.Common and place.Common < place.Base and place.Base < place.Extra,
            "depth first, one at a time: " .. listed)
        assert(calls.Self.count == 1 and calls.Self.given[1] == "Self")
        assert(calls.Loop1.count == 1 and UI.Packages.GetByName("Loop2") ~= nil)
        assert(calls.Lonely.count == 1 and UI.Packages.GetByName("Nowhere") == nil)
        assert(calls.Broken.count == 1 and calls.Broken.given[1] == "nil" and UI.Packages.GetByName("Broken") == nil)
        local mainPkg = UI.Packages.GetByName("Main")
        assert(mainPkg.refCount == 1 and mainPkg.dependencies[1] == "Common" and mainPkg.dependencies[2] == "Extra")
        assert(mainPkg:HasItem("atlas0") and not mainPkg:HasItem("nothing"))

        UIManager.loadUI("Main", caller("late"))
        assert(calls.late.count == 1 and calls.late.given[1] == "nil", "a ready package answers at once with nil")
        UIManager.removeUIPkg("Main")
        UIManager.loadUI("Main", caller("fresh"))
        assert(calls.fresh.count == 1, "a fresh item of a package the toolkit holds completes within the call")
        assert(UI.Packages.GetByName("Main").refCount == 2)
        step = 1
        return false
    end
    Engine.Debug.LogWarning("ui packages: done")
    return true
end
