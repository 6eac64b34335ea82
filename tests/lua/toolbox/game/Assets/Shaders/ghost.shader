{ "type": "Shader", "properties": { "name": "Custom/Ghost" } }
