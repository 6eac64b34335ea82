{ "type": "Shader", "properties": { "name": "Demo/Unlit" } }
