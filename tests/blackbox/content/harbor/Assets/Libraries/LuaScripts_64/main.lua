local tide = require "harbor.tide"
function client_main() print("harbor: tide " .. tide.level) end
