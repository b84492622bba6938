/*
 * Keeps a list of commands, filled by CommandRegistration objects during static initialisation,
 * and dispatches the program's arguments to one of them. runCorvina picks the command from the
 * first argument and answers the help spellings itself. It then calls the command's run with the
 * remaining arguments and turns whatever it throws into a message and an exit code. readOption and
 * loadPhoto are shared helpers for the commands' argument parsing and photo loading.
 */
#include "Command.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <ostream>
#include <system_error>

#include "image/OskaImageIO.h"

namespace corvina {

namespace {

// A function-local static is constructed on first use, so registrations running in other files'
// static initialisers find it ready whatever the initialisation order.
std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

const Command* findCommand(const std::string& name) {
    // Linear search; with duplicate names, the first registered wins.
    for (const Command& command : registry())
        if (command.name == name) return &command;
    return nullptr;
}

void printOverview(std::ostream& stream) {
    stream << "Usage: corvina COMMAND [ARGUMENTS]\n\n"
              "Turns photographs into paintings from the command line.\n\n"
              "Commands:\n";
    // The longest name sets the column, so every summary starts three spaces after it.
    std::size_t width = 0;
    for (const Command* command : registeredCommands()) width = std::max(width, command->name.size());
    for (const Command* command : registeredCommands())
        stream << "  " << command->name << std::string(width - command->name.size() + 3, ' ') << command->summary
               << "\n";
    stream << "\nRun 'corvina COMMAND --help' for the arguments of a command.\n";
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) { registry().push_back(std::move(command)); }

std::vector<const Command*> registeredCommands() {
    std::vector<const Command*> list;
    for (const Command& command : registry()) list.push_back(&command);
    // Registration order follows static initialisation, so the pointers are sorted by name to give
    // a stable list.
    std::sort(list.begin(), list.end(), [](const Command* a, const Command* b) { return a->name < b->name; });
    return list;
}

bool isHelpFlag(const std::string& arg) { return arg == "--help" || arg == "-h"; }

bool readOption(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value,
                const std::string& shortName) {
    const std::string& arg = args[i];
    // "NAME=VALUE" is tried first and needs '=' right after the name, so "--outfile" does not
    // match "--out". "--out=" yields an empty value. The short spelling has no '=' form.
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (arg != name && (shortName.empty() || arg != shortName)) return false;
    if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
    value = args[++i];
    return true;
}

bool loadPhoto(const std::string& commandName, const std::string& path, Console& console, osk::ImageRGBA& photo) {
    const std::string prefix = "corvina " + commandName + ": ";
    std::error_code ec;
    // The error_code overloads keep filesystem errors from throwing; a check that fails counts as
    // "missing" or "not a folder".
    if (!std::filesystem::exists(path, ec)) {
        console.err << prefix << "cannot read '" << path << "': no such file\n";
        return false;
    }
    if (std::filesystem::is_directory(path, ec)) {
        console.err << prefix << "'" << path << "' is a folder, not a picture file\n";
        return false;
    }
    // A load that reports success but leaves an invalid image is still treated as unreadable.
    if (!osk::oskaImageIO.loadImage(path, photo) || !photo.isValid()) {
        console.err << prefix << "cannot read '" << path << "': not a picture this program can decode\n";
        return false;
    }
    return true;
}

int runCorvina(const std::vector<std::string>& args, Console& console) {
    // No arguments at all is a usage problem, so the overview goes to err; an explicit help
    // request sends it to out with Success.
    if (args.empty()) {
        printOverview(console.err);
        return UsageProblem;
    }
    const std::string& name = args[0];
    if (isHelpFlag(name) || (name == "help" && args.size() == 1)) {
        printOverview(console.out);
        return Success;
    }
    const bool helpFor = name == "help";
    // When name is "help", args has at least two elements here, because "help" alone was handled
    // above.
    const Command* command = findCommand(helpFor ? args[1] : name);
    if (!command) {
        console.err << "corvina: unknown command '" << (helpFor ? args[1] : name)
                    << "'. Run 'corvina --help' for the list of commands.\n";
        return UsageProblem;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // A help flag anywhere after the command wins over running it, so "features photo.jpg -h" only
    // prints the usage.
    if (helpFor || std::any_of(rest.begin(), rest.end(), isHelpFlag)) {
        console.out << command->usage;
        return Success;
    }
    try {
        return command->run(rest, console);
    } catch (const UsageError& e) {
        console.err << "corvina " << command->name << ": " << e.what() << "\n\n" << command->usage;
        return UsageProblem;
    } catch (const std::bad_alloc&) {
        console.err << "corvina " << command->name << ": out of memory\n";
        return Failure;
    } catch (const std::exception& e) {
        console.err << "corvina " << command->name << ": " << e.what() << "\n";
        return Failure;
    }
}

}  // namespace corvina
