// corvina: the command-line face of the painting engine.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "Command.h"
#include "domain/Atelier.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    corvina::Console console{std::cout, std::cerr, isatty(STDERR_FILENO) != 0};
    const int code = corvina::runCorvina(args, console);
    // The core closes its database before the program's globals go.
    osk::atelierGlobal.reset();
    return code;
}
