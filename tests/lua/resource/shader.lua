-- The boot loads the "shader" label (the package switches the content update off): its
-- shaders reach the cache, the first of a name winning.
return function(frame)
    local unlit = Shaders.Find("Test/Unlit")
    if not unlit then
        assert(frame < 100, "the shader label did not arrive")
        return false
    end
    assert(unlit.dataType == "Shader")
    assert(unlit.name == "unlit", unlit.name)
    assert(Shaders.Find("Test/Lit") ~= nil)
    assert(Shaders.Find("Test/Glow") == nil, "other labels stay out of the cache")
    Shaders.CleanCache()
    return Shaders.Find("Test/Unlit") == nil
end
