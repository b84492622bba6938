// The command dispatcher of the corvina program. Each command lives in its own
// source file and registers itself with a static CommandRegistration:
//
//   static const corvina::CommandRegistration registration({"name", "summary", usage, run});
#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace osk {
class ImageRGBA;
}

namespace corvina {

// Where a command writes: out for results, err for progress and errors.
struct Console {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // progress may redraw one line in place
};

// Exit codes of the program.
// Interrupted follows the shell convention for a program stopped by Ctrl-C.
enum ExitCode { Success = 0, Failure = 1, UsageProblem = 2, Interrupted = 130 };

// Thrown by a command for a malformed command line; the dispatcher prints the
// message and the command's usage and exits with UsageProblem.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Command {
    std::string name;
    std::string summary;  // one line for the command list
    std::string usage;    // full help text of the command
    // Receives the arguments after the command name; returns an exit code.
    std::function<int(const std::vector<std::string>& args, Console& console)> run;
};

struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

// The registered commands, sorted by name.
std::vector<const Command*> registeredCommands();

// Runs the program with the arguments after the program name.
int runCorvina(const std::vector<std::string>& args, Console& console);

// True when arg asks for help.
bool isHelpFlag(const std::string& arg);

// Reads an option with a value at args[i], written "NAME VALUE" or "NAME=VALUE"
// (and "SHORT VALUE" when a short spelling such as "-o" is given). Returns false,
// leaving i alone, when args[i] is another argument; steps i over a separate value;
// throws UsageError "... needs a value" when that value is missing.
bool readOption(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
                const std::string& shortName = std::string());

// Loads the photo a command works on. When the path is missing, is a folder or
// holds no picture this program can decode, says so on console.err (after
// "corvina COMMAND: ") and returns false.
bool loadPhoto(const std::string& commandName, const std::string& path, Console& console, osk::ImageRGBA& photo);

}  // namespace corvina
