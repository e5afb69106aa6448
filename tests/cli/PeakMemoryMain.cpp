// Runs a command and says how much memory it held at most: its peak resident set, from the
// kernel's own account of the process (wait4), so that a test can tell a program that streams
// its data from one that holds it all.
//
//     tarvelo-peak-memory command [arguments...]
//
// Prints "peak memory: <KiB> KiB" on stderr after the command's own output and exits with the
// command's status (128 + the signal's number if a signal ended it).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: tarvelo-peak-memory command [arguments...]\n");
        return 2;
    }

    const auto child = fork();

    if (child < 0)
    {
        std::perror ("tarvelo-peak-memory: fork");
        return 2;
    }

    if (child == 0)
    {
        execvp (argv[1], argv + 1);
        std::perror ("tarvelo-peak-memory: exec");
        _exit (127);
    }

    int status = 0;
    rusage usage {};

    if (wait4 (child, &status, 0, &usage) != child)
    {
        std::perror ("tarvelo-peak-memory: wait4");
        return 2;
    }

    std::fprintf (stderr, "peak memory: %ld KiB\n", usage.ru_maxrss);
    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}
