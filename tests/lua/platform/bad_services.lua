-- A malformed services file: the game runs with the services off.
LuaPeer.SetLuaPeer({})
assert(VelaSdkInterface.GetVideoCanPlay(AdvType.Video) == false)
assert(VelaSdkInterface.RemoteConfigGetValue("welcome") == nil)
VelaSdkInterface.PlayVideo(AdvType.Video, "shop", 0, 0)
VelaSdkInterface.SaveGame("x")
return true
