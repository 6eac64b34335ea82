-- DOScale through TweenHelp and as a transform method, driven by the frame clock
-- (exec advances game time by 1/30 s per frame).
local a = Engine.GameObject.New("a").transform
local b = Engine.GameObject.New("b").transform
local ta = a:DOScale(Engine.Vector3.New(2, 2, 2), 0.5):SetEase(Engine.Ease.Linear)
local tb = TweenHelp.DOScale(b, 3, 1):SetEase(Engine.Ease.Linear)
local completed = 0
ta:OnComplete(function() completed = completed + 1 end)
assert(not pcall(TweenHelp.DOScale, a, "big", 1))
local ok, err = pcall(TweenHelp.DOScale, a, 1)
assert(not ok and err:find("invalid arguments to method: TweenHelp.DOScale", 1, true))

local destroyedAt
return function(frame)
    if frame == 8 then
        -- halfway through b's tween: destroy it; the tween runs to its end regardless
        assert(b.localScale.x > 1.2 and b.localScale.x < 1.8, b.localScale.x)
        Engine.Object.Destroy(b.gameObject)
        destroyedAt = frame
    end
    if frame == 16 then
        assert(ta:IsComplete() and completed == 1)
        assert(math.abs(a.localScale.x - 2) < 1e-6)
    end
    if frame >= 32 then
        assert(tb:IsComplete(), "the destroyed transform's tween completes")
        assert(UtilProxy.IsValideUObject(b) == 0)
        return true
    end
    return false
end
