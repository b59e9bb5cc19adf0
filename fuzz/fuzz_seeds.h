#pragma once

// Seeds that live inside the program (the embedded defaults): a target given
// `--write-seed=DIR` (libFuzzer leaves flags with two dashes to the target)
// writes its seed into DIR and exits, so that the corpus starts from it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fuzz {

inline void writeSeedIfAsked(int argc, char** argv, const char* fileName, std::string_view text) {
    constexpr std::string_view flag = "--write-seed=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, flag.size()) != flag) continue;
        const std::filesystem::path folder(arg.substr(flag.size()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / fileName, std::ios::binary) << text;
        std::exit(0);
    }
}

}  // namespace fuzz
