// A stand-in for the programs the tutorial starts (the word processor, the
// demos, the desktop's opener). It writes down how it was started into
// $LAUNCH_REPORT_DIR/<pid>.report, one "key value" line each: pid, argv0, cwd,
// one "arg" line per argument, an "opens N" line for each argument N that
// names a file it can read, the open descriptors, PWD when it is set and the
// show request. While
// $LAUNCH_REPORT_DIR/linger exists it then stays alive (at most a minute). It
// exits with the number in $LAUNCH_REPORT_DIR/status, 0 without that file.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const char *reports = std::getenv("LAUNCH_REPORT_DIR");
    if (!reports)
        return 2;
    const std::string dir = reports;

    // Descriptors first, before this program opens anything of its own.
    std::string fds;
    if (DIR *listing = opendir("/proc/self/fd")) {
        while (const dirent *entry = readdir(listing)) {
            if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(listing))
                continue;
            fds += ' ';
            fds += entry->d_name;
        }
        closedir(listing);
    }

    std::string text = "pid " + std::to_string(getpid()) + "\n";
    text += "argv0 " + std::string(argv[0]) + "\n";
    char *cwd = getcwd(nullptr, 0);
    text += "cwd " + std::string(cwd ? cwd : "") + "\n";
    std::free(cwd);
    for (int i = 1; i < argc; ++i)
        text += "arg " + std::string(argv[i]) + "\n";
    for (int i = 1; i < argc; ++i) {
        const int file = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (file >= 0) {
            close(file);
            text += "opens " + std::to_string(i) + "\n";
        }
    }
    text += "fds" + fds + "\n";
    if (const char *pwd = std::getenv("PWD"))
        text += "pwd " + std::string(pwd) + "\n";
    const char *show = std::getenv("VOXTRA_SHOW_COMMAND");
    text += "show " + std::string(show ? show : "") + "\n";

    // Written aside and renamed, so a reader never sees half a report.
    const std::string name = dir + "/" + std::to_string(getpid());
    const std::string partial = name + ".partial";
    FILE *out = std::fopen(partial.c_str(), "w");
    if (!out)
        return 3;
    std::fputs(text.c_str(), out);
    std::fclose(out);
    std::rename(partial.c_str(), (name + ".report").c_str());

    const std::string linger = dir + "/linger";
    for (int i = 0; i < 1200 && access(linger.c_str(), F_OK) == 0; ++i)
        usleep(50 * 1000);
    int status = 0;
    if (FILE *in = std::fopen((dir + "/status").c_str(), "r")) {
        if (std::fscanf(in, "%d", &status) != 1)
            status = 0;
        std::fclose(in);
    }
    return status;
}
