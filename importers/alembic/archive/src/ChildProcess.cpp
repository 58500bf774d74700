// Running a helper program as a child process through pipes, with bounds and a time limit (see ChildProcess.h).
// Standard input is one end of a socket pair, written with MSG_NOSIGNAL, so a child that ends before reading
// all of it never raises SIGPIPE in this process.
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

// Starts a helper program, feeds its standard input and collects its two outputs in a single poll
// loop, so that neither side blocks on a full pipe while the other waits. The descriptors are
// owned by objects that close them on every return, and a closed one drops out of the loop. Once
// both outputs have ended, the child is waited for up to the same deadline; a child that breaks a
// bound is killed and reaped. The child gets this process's environment through environ.
extern char** environ;

namespace Veltra::abc::detail {

namespace {

// Bounds the error text that is kept, not what is read.
constexpr size_t kMaxErrors = 64 * 1024;

// Owns one file descriptor, with -1 for none. It cannot be copied, since two owners would close
// the same number twice, and the second close could hit a descriptor opened in between.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : mFd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return mFd; }
    void reset(int fd) {
        close();
        mFd = fd;
    }
    void close() {
        if (mFd >= 0) ::close(mFd);
        mFd = -1;
    }

private:
    int mFd = -1;
};

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

bool makeSocketPair(Descriptor& ours, Descriptor& theirs) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    ours.reset(fds[0]);
    theirs.reset(fds[1]);
    return true;
}

// Adds the flag to those already set, as F_SETFL replaces the whole set.
void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Starts the child with the three descriptors as its standard input, output and error; gives its pid or -1.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments, int in, int out, int err,
            int& error) {
    std::vector<char*> argv;
    // posix_spawn takes pointers to non-const characters. They point into arguments, which must
    // outlive the call, and the list must end with a null pointer.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The duplicates do not inherit close-on-exec, so the child keeps its three standard streams
    // while the descriptors they were made from close at exec.
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    // The child starts with no blocked signals and every signal at its default action, whatever this
    // process's thread blocks or ignores.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno. The program is taken as a
    // path, without a search through PATH.
    error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Blocks until the child is reaped, starting again when a signal interrupts the wait. runChild()
// calls it only after SIGKILL.
int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Waits for the child to end by itself until the deadline; false when it did not.
bool waitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
    // waitpid has no time limit, so the child is polled every 2 ms. The deadline is looked at
    // after the poll, so a child that has already ended is noticed even when the time is up.
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return true;
        if (ended < 0 && errno != EINTR) return true;  // not our child any more: nothing to wait for
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

ChildRun runChild(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<uint8_t>& input, uint64_t maxOutput, std::chrono::milliseconds timeLimit) {
    ChildRun run;
    Descriptor inOurs, inTheirs, outOurs, outTheirs, errOurs, errTheirs;
    if (!makeSocketPair(inOurs, inTheirs) || !makePipe(outOurs, outTheirs) || !makePipe(errOurs, errTheirs)) {
        run.spawnError = errno;
        return run;
    }
    const pid_t pid = spawn(program, arguments, inTheirs.get(), outTheirs.get(), errTheirs.get(), run.spawnError);
    // The parent must drop its copies of the child's ends: while it held a write end, reading the
    // outputs would never reach their end.
    inTheirs.close();
    outTheirs.close();
    errTheirs.close();
    if (pid < 0) return run;

    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    setNonBlocking(outOurs.get());
    setNonBlocking(errOurs.get());
    size_t written = 0;
    if (input.empty()) inOurs.close();
    bool killed = false;
    uint8_t chunk[64 * 1024];
    // Runs until both outputs have reached their end; input still waiting to be sent does not keep
    // it going.
    while (outOurs.get() >= 0 || errOurs.get() >= 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            run.end = ChildRun::End::TimedOut;
            killed = true;
            break;
        }
        pollfd fds[3];
        nfds_t count = 0;
        Descriptor* owners[3];
        for (Descriptor* descriptor : {&inOurs, &outOurs, &errOurs}) {
            if (descriptor->get() < 0) continue;
            fds[count] = {descriptor->get(), short(descriptor == &inOurs ? POLLOUT : POLLIN), 0};
            owners[count++] = descriptor;
        }
        // The extra millisecond rounds up, so 0.4 ms left waits 1 ms instead of spinning with a
        // timeout of 0. The cap of 1000 keeps the value within an int; a longer wait just goes
        // round again.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        const int ready = poll(fds, count, int(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) {
            run.end = ChildRun::End::TimedOut;
            killed = true;
            break;
        }
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            // poll also reports hang-ups and errors that were not asked for. They go on to the
            // send or read below, which finds the end or the error.
            if (fds[i].revents == 0) continue;
            Descriptor& descriptor = *owners[i];
            if (&descriptor == &inOurs) {
                // MSG_DONTWAIT lets send take only what fits now, as this descriptor is not set
                // non-blocking. The rest goes out in later rounds from written onwards.
                const ssize_t put = send(inOurs.get(), input.data() + written, input.size() - written,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (put > 0) written += size_t(put);
                // A child that stopped reading gets no more; what it says about that comes on its error pipe.
                if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) inOurs.close();
                continue;
            }
            const ssize_t got = read(descriptor.get(), chunk, sizeof chunk);
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (got <= 0) {
                descriptor.close();
                continue;
            }
            if (&descriptor == &outOurs) {
                // Checked before appending, so output never grows past the bound, and exactly
                // maxOutput bytes are still accepted. With a bound of 100000 and 65536 bytes held,
                // 40000 more end the run with the 65536 kept.
                if (run.output.size() + size_t(got) > maxOutput) {
                    run.end = ChildRun::End::OutputTooLong;
                    killed = true;
                    break;
                }
                run.output.insert(run.output.end(), chunk, chunk + got);
            } else if (run.errors.size() < kMaxErrors) {
                run.errors.append(reinterpret_cast<const char*>(chunk),
                                  std::min(size_t(got), kMaxErrors - run.errors.size()));
            }
        }
        if (killed) break;
    }
    int status = 0;
    // A child can close its outputs and go on running, so their end does not show that it has
    // finished.
    if (!killed && !waitUntil(pid, deadline, status)) {
        run.end = ChildRun::End::TimedOut;
        killed = true;
    }
    if (killed) {
        kill(pid, SIGKILL);
        // A killed child stays a zombie until it is waited for. The reason is already in run.end,
        // and code is left at 0.
        waitFor(pid);
        return run;
    }
    if (WIFSIGNALED(status)) {
        run.end = ChildRun::End::Signalled;
        run.code = WTERMSIG(status);
    } else {
        run.end = ChildRun::End::Exited;
        run.code = WEXITSTATUS(status);
    }
    return run;
}

}  // namespace Veltra::abc::detail
