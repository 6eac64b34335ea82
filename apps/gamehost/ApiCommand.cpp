// gamehost api: lists the script API (as text or JSON), or writes it as Lua language-server stubs.
#include <filesystem>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "bridge/ApiRegistry.h"
#include "engine/EngineRuntime.h"
#include "host/boot/Subsystems.h"
#include "script/startup/LuaHelper.h"
#include "bridge/vm/Lua.h"

namespace gamehost {
namespace {

// Returns the process's exit status: 0 once the listing or the stubs are out, 1 when the path is a
// file or the writing throws. The file test comes before anything is started, so a mistyped path
// costs no VM.
int listApi(const std::string& annotations, bool json) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A path that does not exist yet passes this test, as only an existing non-folder is refused.
    // The error_code overloads report through ec instead of throwing.
    if (!annotations.empty() && fs::exists(annotations, ec) && !fs::is_directory(annotations, ec)) {
        std::cerr << "gamehost api: --annotations " << annotations << ": this is a file; give a folder for the stubs\n";
        return 1;
    }
    // The VM starts as in a session, over the same owners.
    engine::EngineRuntime engine;
    host::Subsystems subsystems;
    script::LuaHelper::Instance().generatePath();
    script::LuaHelper::Instance().InitLuaVM();
    const auto& api = bridge::ApiRegistry::instance();
    int status = 0;
    if (annotations.empty()) {
        if (json)
            api.printJson(std::cout);
        else
            api.print(std::cout);
    } else {
        // The exception is caught here rather than left to escape, so that the VM shutdown below
        // still runs.
        try {
            for (const auto& file : api.writeAnnotations(annotations)) std::cout << file << "\n";
        } catch (const std::exception& e) {
            std::cerr << "gamehost api: --annotations " << annotations << ": " << e.what() << "\n";
            status = 1;
        }
    }
    // The VM ends while subsystems and engine are alive; as locals, they are destroyed only on
    // return.
    script::Lua::Shutdown();
    return status;
}

}  // namespace

Command apiCommand(CLI::App& app) {
    // The parser writes through references to these values after this function has returned, so
    // they live on the heap and the action shares their ownership.
    auto annotations = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    auto* cli = app.add_subcommand("api", "list every class and member bound for the scripts");
    cli->add_option("--annotations", *annotations, "write Lua language-server stubs into DIR (docs/SCRIPT_API.md)")
        ->type_name("DIR");
    cli->add_flag("--json", *json, "print the listing as JSON, for tools")->excludes("--annotations");
    return {cli, [annotations, json] { return listApi(*annotations, *json); }};
}

}  // namespace gamehost
