#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Running another program: an argument vector (argv[0] is the program, looked up on PATH when
// it has no slash), no shell, so no argument can change what runs. The program gets only the
// descriptors 0 to 2 (standard input, output and error) and this process's environment less the
// variables it is told to leave out, so that nothing the host holds open or keeps secret leaks
// into it.

namespace intake {

// How a program run ended.
struct CProgramEnd {
    enum class Kind {
        NotStarted, // Code: the operating system's error number
        Exited,     // Code: the exit status
        Signalled,  // Code: the signal that ended it
    };
    Kind How = Kind::NotStarted;
    int Code = 0;

    bool Succeeded() const { return How == Kind::Exited && Code == 0; }
};

// A running program, started by the constructor. Wait may be called from another thread than
// the one that started it (a form backend waits on a helper thread while its windows stay
// painted). A program not waited for is waited for by the destructor, so none is left behind.
class CProgram {
public:
    CProgram(const std::vector<std::wstring>& argv,
             const std::vector<std::string>& withoutVariables = {});
    ~CProgram();
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    // Without a time limit; a second call answers the first end again.
    CProgramEnd Wait();

private:
    pid_t m_pid = -1;
    CProgramEnd m_end;
};

// Runs a program and waits for its end. Returns the exit status (128 + the signal number when a
// signal ended it), or -1 when the program could not be started; `error` then holds the
// operating system's error number.
int RunAndWait(const std::vector<std::wstring>& argv, int& error);

} // namespace intake
