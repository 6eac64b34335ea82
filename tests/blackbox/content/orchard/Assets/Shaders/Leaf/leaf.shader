{ "type": "Shader", "properties": { "name": "Orchard/Leaf" } }
