-- A module beside a folder of the same name: require "orchard" reads this file.
return { name = "orchard", basket = require("orchard.util.basket") }
