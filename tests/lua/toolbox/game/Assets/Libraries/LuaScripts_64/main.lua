function client_main() end
