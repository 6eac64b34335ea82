return { first = "spring", count = 4 }
