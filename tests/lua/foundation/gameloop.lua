-- The game table through exec: callbacks with the table, pause, CallLua seen from the host side.
local peer = { updates = 0, late = 0 }
LuaPeer.SetLuaPeer(peer)
return function(frame)
    if frame == 3 then
        assert(peer.updates == 0 and peer.late == 0)  -- nothing to call yet
        function peer.update(self) assert(self == peer) self.updates = self.updates + 1 end
        function peer.lateUpdate(self) self.late = self.late + 1 end
    elseif frame == 6 then
        -- The update added in frame 3 is found from the next frame on.
        assert(peer.updates == 3 and peer.late == 3, peer.updates .. "/" .. peer.late)
        return true
    end
    return false
end
