-- A skill timeline object from content: bound to an attacker, a virtual camera, a target
-- and a handed-over object; played, paused, driven by hand, run to its end and reset; the
-- bullet flies its arc, the hero moves by root motion and an effect reports its end.
local got = {}
local function loaded(handle, what) got[what] = handle or false end
for _, name in ipairs({ "Skill", "Hero", "Effect", "Broken" }) do
    AssetProxy.Load("Assets/Prefabs/" .. name .. ".prefab", name, loaded)
end

local told = {}
local game = {
    get_obj = function(self, gid) return nil end,
    set_bind_obj = function(self, key, obj, tb)
        assert(tb.marker == "mine", "the scripts' table rides along")
        told[#told + 1] = key .. "=" .. obj.name
    end,
}
LuaPeer.SetLuaPeer(game)

local function near(a, b, what) assert(math.abs(a - b) < 1e-4, what .. ": " .. tostring(a) .. " ~= " .. tostring(b)) end

local stage, skill, hero, effect, target, ended
local step = 0
return function(frame)
    if step == 0 then
        for _, what in ipairs({ "Skill", "Hero", "Effect", "Broken" }) do
            if got[what] == nil then return false end
        end
        skill = got.Skill.assetSign.asset
        hero = got.Hero.assetSign.asset
        effect = got.Effect.assetSign.asset
        -- A damaged timeline fails its load: the object comes without a timeline.
        local broken = got.Broken.assetSign.asset:GetComponent("StageTimeline")
        assert(broken:GetDuration() == 0)

        stage = skill:GetComponent("StageTimeline")
        assert(stage ~= nil and stage:GetSoundLimitNum("skill") == 2 and stage:GetSoundLimitNum("x_lianshe") == 10)
        stage:init_timeline()
        near(stage:GetDuration(), 2, "duration")
        assert(stage:isModeNone())
        target = Engine.GameObject.New("target")
        target.transform.position = Engine.Vector3.New(6, 0, 0)
        local helper = Engine.GameObject.New("helper")
        stage:AddLuaBind(helper)
        stage:BindSkillAttacker(hero, nil, { marker = "mine" }, target.transform)
        table.sort(told)
        assert(table.concat(told, " ") == "11,0=hero(Clone) 11,1=hero(Clone) 12,0=helper", table.concat(told, " "))
        assert(stage.hasPlayAudio and StageTimeline.curSound == 1)

        effect:GetComponent("ParticleSystemComplete"):Add(function(self) ended = self.tag end, { tag = "boom" })
        hero:GetComponent(Engine.Animator):Play("Attack")
        hero:GetComponent("AnimatorMove"):init(Engine.Vector3.New(1000, 0, 0))
        stage:Play(1)
        step = 1
        return false
    end
    local bullet = skill.transform:Find("Bullet")
    if step == 1 then
        -- Half a second in: the bullet shows and begins its arc.
        if stage:GetTime() < 0.55 then return false end
        assert(bullet.gameObject.activeSelf)
        stage:Pause()
        assert(stage:GetTime() == 0, "paused: neither the director nor the timeline plays")
        stage:Resume()
        stage:Play(1)
        stage:UpdateTime(1000)
        step = 2
        return false
    end
    if step == 2 then
        -- Driven by hand: the time stays where it was set, the arc is at its top.
        near(stage:GetTime(), 1.0, "time by hand")
        near(bullet.position.y, 2, "arc apex")
        local move = hero:GetComponent("AnimatorMove")
        assert(move.isReach, "the hero reached its target")
        near(hero.transform.position.x, 1, "root motion stops on the target")
        assert(hero.transform:Find("Fire").gameObject.activeSelf, "the animation event switched the effect on")
        stage:Speed(4)
        step = 3
        return false
    end
    if step == 3 then
        -- Run on to the end: wrap mode none stops it, and the end is marked past the duration.
        if stage:GetTime() <= stage:GetDuration() then return false end
        assert(skill:GetComponent(Engine.PlayableDirector).state ~= Engine.PlayState.Playing)
        skill.transform.position = Engine.Vector3.New(3, 3, 3)
        stage:ResetSkillAttacker()
        assert(StageTimeline.curSound == 0)
        near(skill.transform:Find("Marker").localPosition.x, 1, "the authored pose")
        assert(skill.transform.position.x == 0)
        step = 4
        return false
    end
    if ended == nil then return false end
    assert(ended == "boom")
    return true
end
