-- The boot loads the "shader" label from the unpacked tree: the label of its build
-- description's rules, whose shader reaches the cache.
return function(frame)
    local unlit = Shaders.Find("Sim/Unlit")
    if not unlit then
        assert(frame < 100, "the shader label did not arrive")
        return false
    end
    return unlit.dataType == "Shader" and unlit.name == "unlit"
end
