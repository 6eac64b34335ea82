local basket = require "orchard.util.basket"
function client_main()
    print("orchard: " .. basket.describe({ "apple", "pear" }))
end
