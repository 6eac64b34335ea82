-- A package of the channel "alpha" without launcher parameters of its own: the host reads
-- its content from Bundles/alpha all the same.
local note
AssetProxy.Load("Assets/Data/note.txt", nil, function(handle) note = handle end)
return function()
    if not note then return false end
    return note.assetSign.asset.text == "A note from the props bundle."
end
