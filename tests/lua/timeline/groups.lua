-- Group rules, sound admission across many copies of one timeline, and the faults the
-- scripts see: a group name that does not parse raises, an index past the end is nil.
local boss = Engine.GameObject.New("boss")
local told = {}
LuaPeer.SetLuaPeer({
    get_obj = function(self, gid) return gid == 9 and boss or nil end,
    set_bind_obj = function(self, key, obj, tb) told[#told + 1] = key .. "=" .. obj.name end,
})
local attacker = Engine.GameObject.New("attacker")

-- Twelve copies of a "lianshe" timeline: ten hold a sound, the rest are muted.
local stages = {}
for i = 1, 12 do
    local handle = AssetProxy.LoadSyn("Assets/Prefabs/Groups.prefab")
    local root = handle.assetSign.asset
    root.name = "groups_lianshe"
    stages[i] = root:GetComponent("StageTimeline")
    told = {}
    stages[i]:BindSkillAttacker(attacker, nil, {}, nil)
end
assert(StageTimeline.curSound == 10 and StageTimeline.GetAudioNum("groups_lianshe") == 10, StageTimeline.curSound)
assert(stages[10].canAudio and not stages[11].canAudio)
-- gid9 is the boss; lua3 has nothing handed over, so its clip falls back to the attacker.
table.sort(told)
assert(table.concat(told, " ") == "1,0=boss 2,0=attacker", table.concat(told, " "))
-- The director shows the binding of each output track.
local director = stages[1].m_director
local bound = {}
for _, track in ipairs(director.outputs) do
    local object = director:GetGenericBinding(track)
    bound[#bound + 1] = track.kind .. ":" .. track.name .. "=" .. (object and object.name or "-")
end
assert(table.concat(bound, " ") == "audio:sfx=- PlayerScriptTrack:boss=boss PlayerScriptTrack:third=-", table.concat(bound, " "))
assert(not director:IsMuted(director.outputs[1]) and stages[11].m_director:IsMuted(director.outputs[1]),
    "each copy mutes its own audio")
for _, stage in ipairs(stages) do stage:ResetSkillAttacker() end
assert(director:GetGenericBinding(director.outputs[2]) == nil, "reset empties what binding filled")
assert(StageTimeline.curSound == 0)

local anim = stages[1].gameObject:GetComponent("TimelineAnim")
assert(anim:GetTimelineCount() == 2 and anim:GetTimeline(1).name == "B" and anim:GetTimeline(2) == nil)

local bad = AssetProxy.LoadSyn("Assets/Prefabs/BadGroup.prefab").assetSign.asset:GetComponent("StageTimeline")
local ok, message = pcall(bad.BindSkillAttacker, bad, attacker, nil, {}, nil)
assert(not ok and tostring(message):find("Input string was not in a correct format.", 1, true), tostring(message))

TimelineProxy.change_layer(attacker.transform, "UI")
assert(TimelineProxy.get_layer(attacker.transform) == "UI")
TimelineProxy.change_layer(attacker.transform, "NoSuchLayer")
assert(TimelineProxy.get_layer(attacker.transform) == "UI")
assert(#TimelineProxy.get_new_component_list(3) == 0)
