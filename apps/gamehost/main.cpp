// gamehost: run the game, run a script in the host, or list the script API.
#include <CLI/CLI.hpp>

#include <iostream>

#include "ExecScript.h"
#include "HostSession.h"
#include "PackCommand.h"
#include "script/bridge/ApiRegistry.h"
#include "script/startup/LuaHelper.h"
#include "script/vm/Lua.h"

namespace {

void addContentOptions(CLI::App* command, gamehost::SessionOptions& options) {
    auto* package = command->add_option("--package", options.packageDir, "the application package's content directory");
    command->add_option("--simulate", options.simulateDir, "run from plain files under DIR (no catalogue)")
        ->excludes(package);
    command->add_option("--data", options.dataDir, "writable data directory");
    command->add_option("--input", options.inputFile, "play timed pointer events from FILE (docs/INPUT.md)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command->add_option("--log-level", options.logLevel, "info, warning, error or exception")
        ->check(CLI::IsMember({"info", "warning", "error", "exception"}));
    command->add_flag("--stop-on-error", options.stopOnError, "stop at the first script error (exit status 3)");
    command->add_flag("--yes", options.assumeYes, "confirm the content update's questions without waiting for Enter");
    command->add_option("--store-url", options.storeAddress, "the application store, opened when the content needs a new application")
        ->envname("GAMEHOST_STORE_URL");
}

int listApi(const std::string& annotations) {
    script::LuaHelper::Instance().generatePath();
    script::LuaHelper::Instance().InitLuaVM();
    const auto& api = bridge::ApiRegistry::instance();
    if (annotations.empty()) {
        api.print(std::cout);
    } else {
        for (const auto& file : api.writeAnnotations(annotations)) std::cout << file << "\n";
    }
    script::Lua::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gamehost: the native host of a Lua-scripted game"};
    app.require_subcommand(1);

    gamehost::SessionOptions runOptions;
    long runFrames = 0;
    auto* run = app.add_subcommand("run", "boot the game as the Launcher does (the packed demo when no package is given)");
    addContentOptions(run, runOptions);
    run->add_option("--frames", runFrames, "stop after N frames");
    run->add_flag("--realtime", runOptions.realtime, "pace frames on the wall clock");

    gamehost::SessionOptions execOptions;
    std::string execFile;
    long execFrames = 600;
    auto* exec = app.add_subcommand("exec", "run a Lua file in a started host, stepping its function every frame");
    exec->add_option("file", execFile, "the Lua file")->required();
    addContentOptions(exec, execOptions);
    exec->add_option("--frames", execFrames, "give up after N frames (default 600)");

    std::string annotations;
    auto* api = app.add_subcommand("api", "list every class and member bound for the scripts");
    api->add_option("--annotations", annotations, "write Lua language-server stubs into DIR");

    std::string packSource, packOutput, packDescription;
    auto* packer = app.add_subcommand("pack", "pack a source tree into a package and a server folder (docs/PACKING.md)");
    packer->add_option("source", packSource, "the source tree")->required();
    packer->add_option("output", packOutput, "the output folder (replaced whole)")->required();
    packer->add_option("--description", packDescription, "the build description (default SOURCE/pack.json)");

    CLI11_PARSE(app, argc, argv);

    if (*packer) return gamehost::packCommand(packSource, packOutput, packDescription);

    if (*run) {
        if (runOptions.simulateDir.empty() && runOptions.packageDir.empty()) runOptions.packageDir = gamehost::demoPackageDirectory();
        if (runFrames > 0) runOptions.frames = runFrames;
        gamehost::HostSession session(runOptions);
        int status = session.run();
        if (!session.bootError().empty()) std::cerr << "gamehost: the game did not start: " << session.bootError() << "\n";
        return status;
    }
    if (*exec) {
        if (execOptions.simulateDir.empty() && execOptions.packageDir.empty()) execOptions.simulateDir = gamehost::demoDirectory();
        return gamehost::execScript(execFile, execOptions, execFrames);
    }
    if (*api) return listApi(annotations);
    return 0;
}
