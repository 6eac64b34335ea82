{ "type": "Shader", "properties": { "name": "Orchard/Bark" } }
