return "not a script"
