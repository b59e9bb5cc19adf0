/*
 * Turns the command line into PlayOptions and hands them to runner::play, whose result becomes the
 * exit code. Paths are parsed into local strings first and copied over after parsing; the other
 * options are written straight into the struct.
 */
#include <CLI/CLI.hpp>
#include <iostream>

#include "runner/runner.h"

int main(int argc, char** argv) {
    CLI::App app{"dorka: runs the game headless, frame by frame, and prints what happens"};
    app.require_subcommand(1);
    runner::PlayOptions options;
    options.sceneFolder = DORKA_SCENE_DIR;
    std::string script;
    // Starts from the built-in folder so that leaving out --scenes keeps it when the string is
    // copied back below.
    std::string sceneFolder = options.sceneFolder.string();
    std::string dataFolder;
    std::string services;

    CLI::App* playCommand = app.add_subcommand("play", "boot the game and play a session");
    playCommand->add_option("--script", script, "input timeline (JSON) to play")->check(CLI::ExistingFile);
    playCommand->add_option("--scene", options.scene, "scene to start in, with the first scene's long-lived services in place (default: the first of the build list)");
    playCommand->add_option("--seconds", options.seconds, "length of the session in seconds of real game time")
        ->check(CLI::NonNegativeNumber);
    playCommand->add_option("--seed", options.seed, "seed of the random numbers");
    playCommand->add_flag("--realtime", options.realtime, "follow the wall clock instead of running as fast as possible");
    playCommand->add_option("--data-dir", dataFolder, "folder for the settings store and saved files");
    playCommand->add_option("--scenes", sceneFolder, "folder with build.json and the scene files")->check(CLI::ExistingDirectory);
    playCommand->add_option("--fps", options.framesPerSecond, "frames per second of game time");
    playCommand->add_option("--memory", options.memoryMb, "system memory of the device in MB")->check(CLI::NonNegativeNumber);
    // The word is not checked here; play() rejects unknown names, and likewise an --fps outside
    // its range.
    playCommand->add_option("--network", options.network, "network reachability: none, carrier or wifi");
    playCommand->add_option("--services", services, "controls of the outside services' stand-ins (JSON)")
        ->check(CLI::ExistingFile);

    // This macro returns from main itself on a parse error or a help request, so the lines below
    // see only a complete parse.
    CLI11_PARSE(app, argc, argv);
    // Assigned only when given: an empty path would still count as a present optional, and play()
    // would try to open it.
    if (!script.empty()) options.script = script;
    options.sceneFolder = sceneFolder;
    options.dataFolder = dataFolder;
    if (!services.empty()) options.services = services;
    return runner::play(options, std::cout, std::cerr);
}
