local seasons = require "orchard.seasons"
local basket = {}
function basket.describe(fruit)
    return #fruit .. " kinds in " .. seasons.first
end
return basket
