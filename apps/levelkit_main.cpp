// levelkit: the command-line tool for level data.
#include <iostream>
#include <string>
#include <vector>

#include "levelkit/LevelKit.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    dogbed::levelkit::Streams io{std::cin, std::cout, std::cerr};
    return dogbed::levelkit::Run(args, io);
}
