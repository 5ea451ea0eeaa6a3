// Loaded into the real program (LD_PRELOAD) by the kill-loop test: ends the process with
// SIGKILL at a chosen file change inside the data folder, the way a crash or a power cut
// would stop it at that moment.
//
//   TANSY_KILL_ARM=FILE   while FILE exists and holds a number N, the N-th rename, link or
//                         delete of a path containing TANSY_KILL_MATCH (default
//                         "TansyClips_Data/") kills the process before it happens.
//                         N = 0 only counts: FILE.count holds the number seen so far.
// Without TANSY_KILL_ARM every call passes through unchanged.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::atomic<long> changesSeen{0};

template <typename F>
F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The armed number, or -1 when not armed.
long armedAt()
{
    const char *arm = std::getenv("TANSY_KILL_ARM");
    if (!arm)
        return -1;
    FILE *f = std::fopen(arm, "r");
    if (!f)
        return -1;
    long n = -1;
    if (std::fscanf(f, "%ld", &n) != 1)
        n = -1;
    std::fclose(f);
    return n;
}

void beforeChange(const char *path)
{
    const char *match = std::getenv("TANSY_KILL_MATCH");
    if (!path || !std::strstr(path, match ? match : "TansyClips_Data/"))
        return;
    const long at = armedAt();
    if (at < 0)
        return;
    const long seen = ++changesSeen;
    if (at == 0) {
        // Written beside and renamed into place, so a test reading the count while the program
        // goes on changing files never finds it empty.
        const std::string countFile = std::string(std::getenv("TANSY_KILL_ARM")) + ".count";
        const std::string written = countFile + ".new";
        if (FILE *f = std::fopen(written.c_str(), "w")) {
            std::fprintf(f, "%ld\n", seen);
            std::fclose(f);
            static auto realRename = next<int (*)(const char *, const char *)>("rename");
            realRename(written.c_str(), countFile.c_str());
        }
        return;
    }
    if (seen == at)
        ::kill(::getpid(), SIGKILL);
}

}  // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    beforeChange(from);
    static auto real = next<int (*)(const char *, const char *)>("rename");
    return real(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    beforeChange(from);
    static auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    beforeChange(from);
    static auto real = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    beforeChange(to);
    static auto real = next<int (*)(const char *, const char *)>("link");
    return real(from, to);
}

int unlink(const char *path)
{
    beforeChange(path);
    static auto real = next<int (*)(const char *)>("unlink");
    return real(path);
}

int unlinkat(int dir, const char *path, int flags)
{
    beforeChange(path);
    static auto real = next<int (*)(int, const char *, int)>("unlinkat");
    return real(dir, path, flags);
}

}  // extern "C"
