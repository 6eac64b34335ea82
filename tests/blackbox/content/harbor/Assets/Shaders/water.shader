{ "type": "Shader", "properties": { "name": "Harbor/Water" } }
