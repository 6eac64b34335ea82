{ "type": "Shader", "properties": { "name": "Test/Unlit" } }
