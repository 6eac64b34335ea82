{ "type": "Shader", "properties": { "name": "custom/blender/opaque" } }
