#include "RunProgram.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment,
                         const std::vector<std::string>& unset) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        // Names that are replaced or unset are skipped here, so a replaced variable does not
        // appear twice.
        if (!environment.contains(name) &&
            std::find(unset.begin(), unset.end(), name) == unset.end()) {
            variables.push_back(variable);
        }
    }
    for (const auto& [name, value] : environment) {
        variables.push_back(name + "=" + value);
    }
    // These pointers refer into the strings of `variables`, which must not change until the spawn
    // is done.
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    // A copy, because posix_spawnp wants pointers to non-const characters.
    std::vector<std::string> arguments = argv;
    std::vector<char*> args;
    for (std::string& argument : arguments) {
        args.push_back(argument.data());
    }
    args.push_back(nullptr);

    ProgramResult result;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // A program that asks for input gets end of file instead of waiting for the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (started == 0) {
        char buffer[4096];
        ssize_t count = 0;
        // End of file comes only when no write end is open, hence the close of the parent's copy
        // above. Reading before waiting keeps a child with much output from blocking on a full
        // pipe.
        while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
            result.output.append(buffer, static_cast<size_t>(count));
        }
        int status = 0;
        // A child ended by a signal has no exit status, and the result stays -1.
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            result.status = WEXITSTATUS(status);
        }
    }
    ::close(pipeEnds[0]);
    return result;
}

ProgramResult RunIntakeDb(std::vector<std::string> arguments, const std::string& home,
                          const std::string& password) {
    arguments.insert(arguments.begin(), INTAKE_DB_TOOL);
    std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", home}, {"HOME", home}};
    if (!password.empty()) {
        environment["INTAKE_DATABASE_PASSWORD"] = password;
        return RunProgram(arguments, environment);
    }
    return RunProgram(arguments, environment, {"INTAKE_DATABASE_PASSWORD"});
}
