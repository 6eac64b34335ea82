{ "type": "Shader", "properties": { "name": "Custom/UIBlur" } }
