#pragma once

#include <map>
#include <string>
#include <vector>

// The end of a program run: its exit status (-1 when it could not be started or did not exit)
// and everything it wrote to its standard output and error, in order.
struct ProgramResult {
    int status = -1;
    std::string output;
};

// Runs argv[0] (looked up on PATH) with the arguments and waits for its end. The program gets
// the test's environment with `environment` applied on top: a value replaces the variable, an
// entry in `unset` removes it.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment = {},
                         const std::vector<std::string>& unset = {});

// Runs the intake-db tool as a user would, its settings and home in the folder `home`: with no
// database password configured, or with `password` in its environment.
ProgramResult RunIntakeDb(std::vector<std::string> arguments, const std::string& home,
                          const std::string& password = {});
