// The encoder front: runs the system's MEncoder with the same arguments, passes its
// standard output through without the status lines (the output is the task's log, and a
// long encode writes thousands of them) and publishes its progress in the store as
// MencoderPos, MencoderSpeed, MencoderSize and MencoderTrem (root key). A pass that fails
// is written as EncoderFailed (program key) for the batch, whose script goes on regardless.

#include "platform/Store.h"
#include "StatusLine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWriteInterval = std::chrono::milliseconds(200);

volatile sig_atomic_t gChild = 0;

void forwardSignal(int sig) {
    if (gChild > 0)
        ::kill(gChild, sig);
}

void say(const std::string& text) {
    const std::string msg = "mencoder: " + text + "\n";
    [[maybe_unused]] auto n = ::write(2, msg.data(), msg.size());
}

bool sameFile(const char* a, const char* b) {
    struct stat sa {
    }, sb{};
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Turns status lines into store writes, at most one every kWriteInterval.
class Reporter {
public:
    explicit Reporter(double cutLength) : cutLength_(cutLength) {
        store_ = std::make_unique<vd::Store>();
        if (!store_->isOpen()) {
            store_.reset();
            return;
        }
        store_->writeInts(
            "",
            {{"MencoderPos", 0}, {"MencoderSpeed", 0}, {"MencoderSize", 0}, {"MencoderTrem", 0}});
        lastWrite_ = Clock::now();
    }

    void onLine(std::string_view line) {
        const auto status = vd::parseStatusLine(line);
        if (!status || !store_)
            return;
        if (seen_ && status->seconds == lastSeconds_ && status->frame == lastFrame_)
            return;
        seen_ = true;
        lastSeconds_ = status->seconds;
        lastFrame_ = status->frame;
        if (const int pos = vd::positionHundredths(*status, cutLength_); pos != 0)
            pos_ = pos;
        const double fps = std::clamp(std::round(status->fps), 0.0, 2147483647.0);
        speed_ = static_cast<std::int32_t>(fps);
        size_ = status->sizeMb;
        trem_ = status->remainingMin;
        pending_ = true;
    }

    // Milliseconds until a pending write is due; -1 when nothing waits.
    int msUntilDue() const {
        if (!pending_)
            return -1;
        const auto left = lastWrite_ + kWriteInterval - Clock::now();
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        return ms > 0 ? static_cast<int>(ms) : 0;
    }

    void flush() {
        if (!pending_ || !store_)
            return;
        std::vector<std::pair<std::string, std::int32_t>> values;
        if (pos_)
            values.emplace_back("MencoderPos", *pos_);
        values.emplace_back("MencoderSpeed", speed_);
        values.emplace_back("MencoderSize", size_);
        values.emplace_back("MencoderTrem", trem_);
        store_->writeInts("", values);
        pos_.reset();
        pending_ = false;
        lastWrite_ = Clock::now();
    }

private:
    std::unique_ptr<vd::Store> store_;
    double cutLength_;
    bool seen_ = false;
    double lastSeconds_ = 0;
    std::int64_t lastFrame_ = 0;
    std::optional<std::int32_t> pos_;
    std::int32_t speed_ = 0, size_ = 0, trem_ = 0;
    bool pending_ = false;
    Clock::time_point lastWrite_{};
};

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The first failure of a task stands; the runner clears it when the next task starts.
void recordFailure(const std::string& what) {
    vd::Store store;
    if (store.isOpen() && !store.valueExists(vd::kProgramKey, "EncoderFailed"))
        store.writeString(vd::kProgramKey, "EncoderFailed", what);
}

} // namespace

int main(int argc, char** argv) {
    const char* env = std::getenv("VD_REAL_MENCODER");
    const std::string real = env && *env ? env : "/usr/bin/mencoder";
    if (sameFile(real.c_str(), "/proc/self/exe")) {
        say("refusing to run itself as " + real);
        return 127;
    }

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        say(std::string("cannot make a pipe: ") + std::strerror(errno));
        return 127;
    }
    // Hold stop signals until the child's id is known, so none is lost.
    sigset_t stops, previous;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    ::sigprocmask(SIG_BLOCK, &stops, &previous);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        // MEncoder must not outlive a front that was killed outright.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(128 + SIGTERM);
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        std::vector<char*> args{const_cast<char*>(real.c_str())};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execv(real.c_str(), args.data());
        const int error = errno;
        say("cannot run " + real + ": " + std::strerror(error));
        recordFailure(std::string("the encoder never started (") + std::strerror(error) + ")");
        ::_exit(127);
    }
    ::close(out[1]);
    if (child < 0) {
        say(std::string("cannot start MEncoder: ") + std::strerror(errno));
        return 127;
    }
    gChild = child;
    struct sigaction sa {};
    sa.sa_handler = forwardSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    // A closed standard output must not end the front while MEncoder still runs.
    ::signal(SIGPIPE, SIG_IGN);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);

    // MEncoder is already starting while the store opens.
    Reporter reporter(vd::cutLength(std::vector<std::string>(argv + 1, argv + argc)));
    vd::LineSplitter splitter([&](std::string_view line) { reporter.onLine(line); });
    vd::StatusFilter filter;
    std::string forward;
    bool stdoutOk = true;
    char buffer[65536];
    for (;;) {
        pollfd pfd{out[0], POLLIN, 0};
        const int ready = ::poll(&pfd, 1, reporter.msUntilDue());
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                break;
            }
            forward.clear();
            filter.feed(buffer, static_cast<std::size_t>(n), forward);
            if (stdoutOk && !forward.empty())
                stdoutOk = writeAll(1, forward.data(), forward.size());
            splitter.feed(buffer, static_cast<std::size_t>(n));
        }
        if (reporter.msUntilDue() == 0)
            reporter.flush();
    }
    ::close(out[0]);
    forward.clear();
    filter.finish(forward);
    if (stdoutOk && !forward.empty())
        writeAll(1, forward.data(), forward.size());
    splitter.finish();
    reporter.flush();

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int rc = 1;
    std::string failure;
    if (WIFEXITED(status)) {
        rc = WEXITSTATUS(status);
        if (rc != 0)
            failure = "the encoder ended with status " + std::to_string(rc);
    } else if (WIFSIGNALED(status)) {
        rc = 128 + WTERMSIG(status);
        failure = "the encoder was killed (signal " + std::to_string(WTERMSIG(status)) + ")";
    }
    if (!failure.empty())
        recordFailure(failure);
    return rc;
}
