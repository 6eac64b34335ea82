-- The demo's skill: a fireball timeline bound to a mage (the attacker), a virtual camera,
-- a target and a helper; its script clips reach the game table's "set_bind_obj", the
-- fireball flies an arc, the sparks report their end. The timeline is paused, resumed, run
-- to its end and reset for reuse.
local Skill = {}
Skill.__index = Skill

local function say(fmt, ...) print("demo: skill: " .. string.format(fmt, ...)) end

function Skill.attach(game)
    local skill = setmetatable({ loads = {} }, Skill)
    for _, name in ipairs({ "FireballSkill", "Mage", "Sparks" }) do
        AssetProxy.Load("Assets/Prefabs/" .. name .. ".prefab", name, function(handle, what)
            skill.loads[what] = handle
        end)
    end
    function game.set_bind_obj(self, key, obj, tb)
        say("script clip %s is played by %s (for %s)", key, obj.name, tb.caster)
    end
    local update = game.update
    function game.update(self)
        update(self)
        skill:update()
    end
    return skill
end

function Skill:start()
    local loads = self.loads
    self.root = loads.FireballSkill.assetSign.asset
    self.mage = loads.Mage.assetSign.asset
    self.stage = self.root:GetComponent("StageTimeline")
    local target = Engine.GameObject.New("target dummy")
    target.transform.position = Engine.Vector3.New(6, 0, 0)
    local camera = Engine.GameObject.New("skill camera")
    self.stage:AddLuaBind(Engine.GameObject.New("helper"))
    self.stage:BindSkillAttacker(self.mage, camera, { caster = "the mage" }, target.transform)
    self.fireball = self.root.transform:Find("Fireball")
    loads.Sparks.assetSign.asset:GetComponent("ParticleSystemComplete"):Add(function(tb)
        say("the sparks have died out (%s)", tb.what)
    end, { what = "particle end reached Lua" })
    self.mage:GetComponent(Engine.Animator):Play("Cast")
    self.stage:Play(1.5)
    say("playing for %.1f s at speed 1.5", self.stage:GetDuration())
    self.frame = 0
end

function Skill:update()
    if self.done then return end
    if not self.stage then
        if self.loads.FireballSkill and self.loads.Mage and self.loads.Sparks then self:start() end
        return
    end
    self.frame = self.frame + 1
    local f = self.frame
    if f == 10 or f == 20 or f == 30 then
        local p = self.fireball.position
        say("frame %d: time %.3f s, fireball at (%.2f, %.2f, %.2f)%s", f, self.stage:GetTime(), p.x, p.y, p.z,
            self.fireball.gameObject.activeSelf and "" or " (hidden)")
    elseif f == 12 then
        self.stage:Pause()
        say("paused: time reads %.3f", self.stage:GetTime())
    elseif f == 15 then
        self.stage:Resume()
        self.stage:Play(1.5)
        say("resumed")
    elseif f > 30 and self.stage:GetTime() > self.stage:GetDuration() then
        say("ended: time %.5f is past the duration", self.stage:GetTime())
        self.stage:ResetSkillAttacker()
        say("reset: timeline back at (%.0f, %.0f, %.0f), ready for reuse", self.root.transform.position.x,
            self.root.transform.position.y, self.root.transform.position.z)
        self.done = true
    end
end

return Skill
