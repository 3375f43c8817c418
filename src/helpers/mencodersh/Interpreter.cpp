/*
 * Runs an encoding script by taking each line through conversion, parsing and execution before the
 * next one begins. A line first becomes tokens, then commands with their redirections, and the
 * runner forks one child per command, joined by pipes. Each child sets up its own output files and
 * either handles the built-in or replaces itself with the program. A malformed or failing line
 * does not stop the script, so the first start failure or kill is also kept in the Store, where a
 * later line's status cannot hide it.
 */
#include "Interpreter.h"

#include "platform/CodePage.h"
#include "platform/Store.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vd {
namespace {

enum class TokenKind { Word, Out, OutAppend, Err, ErrAppend, Pipe };

struct Token {
    TokenKind kind;
    std::string text;
};

// Works in one pass over the characters. inWord separates an empty quoted word, which becomes an
// argument, from no word at all. quoted outlives the closing quote until the word ends, so "2" in
// quotes before > remains an ordinary word.
std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::string word;
    bool inWord = false, quoted = false, inQuotes = false;
    auto endWord = [&] {
        if (inWord)
            tokens.push_back({TokenKind::Word, word});
        word.clear();
        inWord = quoted = false;
    };
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = line[i];
        const char next = i + 1 < n ? line[i + 1] : '\0';
        if (c == '%') {
            // The script writer doubles every percent sign, inside quotes too.
            inWord = true;
            word += '%';
            // A single percent sign is kept too: both % and %% give one, and %%% gives two.
            if (next == '%')
                ++i;
            continue;
        }
        if (inQuotes) {
            if (c != '"') {
                word += c;
            } else if (next == '"') {
                // The second quote is skipped as well, so "a""b" reads as the one word a"b.
                word += '"';
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        switch (c) {
        case ' ':
        case '\t':
            endWord();
            break;
        case '"':
            inQuotes = inWord = quoted = true;
            break;
        case '>': {
            // With 2>log the 2 is dropped and standard error is redirected. With a2>log the word
            // a2 is kept and standard output is redirected, and in 2 >log the blank has already
            // ended the word, so 2 stays an argument.
            const bool toErr = inWord && !quoted && word == "2";
            if (toErr) {
                word.clear();
                inWord = false;
            } else {
                endWord();
            }
            const bool append = next == '>';
            if (append)
                ++i;
            tokens.push_back({toErr ? (append ? TokenKind::ErrAppend : TokenKind::Err)
                                    : (append ? TokenKind::OutAppend : TokenKind::Out),
                              {}});
            break;
        }
        case '|':
            endWord();
            tokens.push_back({TokenKind::Pipe, {}});
            break;
        default:
            inWord = true;
            word += c;
        }
    }
    // An unclosed quote runs to the end of the line.
    endWord();
    return tokens;
}

void say(const std::string& text) {
    // The text goes out by a direct write because children leave through _exit, which does not
    // flush stdio buffers.
    const std::string msg = "mencodersh: " + text + "\n";
    [[maybe_unused]] auto n = ::write(2, msg.data(), msg.size());
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A name with "/" is taken as is; a bare name is looked up in the current folder
// first, then along PATH. Empty when nothing fits.
std::string resolveProgram(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return name;
    if (isExecutableFile(name))
        return "./" + name;
    const char* env = std::getenv("PATH");
    // An empty PATH counts as unset and gets the same default folders.
    const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The comparison includes the end of the string so that a trailing colon still yields its
    // empty entry. For "/bin:" the second round starts at 5, the string's length, and looks in the
    // current folder.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        std::string dir = path.substr(start, end - start);
        if (dir.empty())
            dir = ".";
        const std::string candidate = dir + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

// Setting bit 0x20 turns an ASCII capital into its small letter, so ECHO and Echo match as well.
bool isEcho(const std::string& name) {
    return name.size() == 4 && (name[0] | 0x20) == 'e' && (name[1] | 0x20) == 'c' &&
           (name[2] | 0x20) == 'h' && (name[3] | 0x20) == 'o';
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // A signal may interrupt the write before anything is written, so it is tried again. A
        // short write only moves done forward, and a result of 0 counts as failure so that the
        // loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A step whose program never started wrote nothing, not even an error of the encoder: the
// batch must hear why (an argument list too long for the system, a program missing), or
// the task's end would be taken for an encode that only came out wrong.
void recordFailedStart(const Command& cmd, int error) {
    // Needs a non-empty argv, which parseLine ensures. Without a slash rfind gives npos, and
    // adding 1 wraps to 0, so the whole name is kept.
    const std::string& program = cmd.argv.front();
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::string what = (name == "mencoder" ? std::string("the encoder") : name) +
                             " never started (" + std::strerror(error) + ")";
    // An entry already present is left alone, so the first failure remains the one reported.
    Store store;
    if (store.isOpen() && !store.valueExists(kProgramKey, "EncoderFailed"))
        store.writeString(kProgramKey, "EncoderFailed", what);
}

// In the forked child: redirections, then the built-in or the program.
[[noreturn]] void runChild(const Command& cmd) {
    // The pipe ends are already on 0 and 1 here, so a redirection of standard output wins over the
    // pipe. With > a > b both files are created, but the output goes to b.
    for (const Redirection& r : cmd.redirections) {
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (r.append ? O_APPEND : O_TRUNC);
        const int fd = ::open(r.path.c_str(), flags, 0644);
        if (fd < 0) {
            say("cannot open " + r.path + ": " + std::strerror(errno));
            ::_exit(1);
        }
        // open gives the lowest free descriptor, so it can return r.fd itself if that one was
        // closed. dup2 onto the same number would leave close-on-exec set and the program would
        // lose its output, hence the flag is cleared by hand. In the usual case the copy made by
        // dup2 does not carry the flag.
        if (fd != r.fd) {
            ::dup2(fd, r.fd);
            ::close(fd);
        } else {
            ::fcntl(fd, F_SETFD, 0);
        }
    }
    const std::string& name = cmd.argv.front();
    // The built-in comes before any lookup, so a program called echo is reached only by a name
    // with a slash. Arguments are joined by one blank each, whatever spacing the script had
    // outside quotes.
    if (isEcho(name)) {
        std::string text;
        for (std::size_t i = 1; i < cmd.argv.size(); ++i) {
            if (i > 1)
                text += ' ';
            text += cmd.argv[i];
        }
        text += '\n';
        ::_exit(writeAll(1, text) ? 0 : 1);
    }
    const std::string program = resolveProgram(name);
    if (program.empty()) {
        say("cannot run " + name + ": not found");
        recordFailedStart(cmd, ENOENT);
        ::_exit(127);
    }
    std::vector<char*> argv;
    // The pointers refer to the strings in cmd, which must stay unchanged until execv has taken
    // them. execv finds the end of the list by the null pointer.
    for (const std::string& a : cmd.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // execv returns only on failure. errno is saved at once because the write inside say may
    // change it.
    const int error = errno;
    say("cannot run " + name + ": " + std::strerror(error));
    recordFailedStart(cmd, error);
    ::_exit(127);
}

// A step killed outright cannot report its own failure, and the script goes on: the batch
// must hear of it, or a later step's end would pass for the task's success. The first
// failure of a task stands, as the encoder front writes it.
void recordKilledStep(const Command& cmd, int sig) {
    const std::string& program = cmd.argv.front();
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::string what = name == "mencoder"
                                 ? "the encoder was killed (signal " + std::to_string(sig) + ")"
                                 : name + " was killed (signal " + std::to_string(sig) + ")";
    Store store;
    if (store.isOpen() && !store.valueExists(kProgramKey, "EncoderFailed"))
        store.writeString(kProgramKey, "EncoderFailed", what);
}

// An exit code passes through unchanged, while a death by signal 9 gives 128 + 9 = 137.
int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 1;
}

} // namespace

ParsedLine parseLine(const std::string& line) {
    ParsedLine result;
    const std::vector<Token> tokens = tokenize(line);
    // A blank line leaves both the pipeline and the error empty, which runScript takes as nothing
    // to do.
    if (tokens.empty())
        return result;
    Command current;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case TokenKind::Word:
            current.argv.push_back(t.text);
            break;
        case TokenKind::Pipe:
            // Catches a leading | and two in a row, and also a part that has only redirections.
            // Clearing the pipeline on an error means no part of a malformed line is run.
            if (current.argv.empty()) {
                result.error = "missing command before |";
                result.pipeline.clear();
                return result;
            }
            result.pipeline.push_back(std::move(current));
            // A moved-from command has no guaranteed content, so it is reset before the next one
            // is collected.
            current = {};
            break;
        default: {
            // The remaining kinds are the four redirections, and each needs a word right after it.
            if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word) {
                result.error = "missing file name after >";
                result.pipeline.clear();
                return result;
            }
            Redirection r;
            r.fd = t.kind == TokenKind::Err || t.kind == TokenKind::ErrAppend ? 2 : 1;
            r.append = t.kind == TokenKind::OutAppend || t.kind == TokenKind::ErrAppend;
            // Stepping over the file name keeps it out of argv, and words after it still count as
            // arguments: a > f b gives the arguments a and b.
            r.path = tokens[++i].text;
            current.redirections.push_back(std::move(r));
        }
        }
    }
    // Reached by a line that ends in | or holds nothing but redirections.
    if (current.argv.empty()) {
        result.error = "missing command";
        result.pipeline.clear();
        return result;
    }
    result.pipeline.push_back(std::move(current));
    return result;
}

int runPipeline(const std::vector<Command>& pipeline) {
    std::vector<pid_t> pids;
    int status = 0;
    // Read end of the pipe from the previous command, or -1 when there is none to read.
    int prevRead = -1;
    for (std::size_t i = 0; i < pipeline.size(); ++i) {
        int fds[2] = {-1, -1};
        const bool last = i + 1 == pipeline.size();
        // Commands already started are still waited for after the break, and the line's status
        // stays 127.
        if (!last && ::pipe2(fds, O_CLOEXEC) != 0) {
            say(std::string("cannot make a pipe: ") + std::strerror(errno));
            status = 127;
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The duplicates on 0 and 1 survive the exec, while the original pipe ends close
            // themselves through O_CLOEXEC.
            if (prevRead >= 0)
                ::dup2(prevRead, 0);
            if (fds[1] >= 0)
                ::dup2(fds[1], 1);
            runChild(pipeline[i]);
        }
        // The parent must give up its own copies. If it kept a write end open, the next command
        // would never see the end of its input.
        if (prevRead >= 0)
            ::close(prevRead);
        if (fds[1] >= 0)
            ::close(fds[1]);
        prevRead = fds[0];
        if (pid < 0) {
            say("cannot run " + pipeline[i].argv.front() + ": " + std::strerror(errno));
            // A failed fork earlier in the pipeline does not set the status. The next command
            // still starts and finds its input at the end, as the write end is closed.
            if (last)
                status = 127;
            continue;
        }
        pids.push_back(pid);
        if (last)
            status = -1; // taken from this child below
    }
    if (prevRead >= 0)
        ::close(prevRead);
    // The mark -1 is set only after the last command's pid was added, so back() is that command's
    // child.
    const pid_t lastPid = status == -1 ? pids.back() : -1;
    for (pid_t pid : pids) {
        int ws = 0;
        while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
        }
        // Earlier children are waited for so that none stays a zombie, but their results are
        // dropped.
        if (pid != lastPid)
            continue;
        status = statusOf(ws);
        // Only the last command is the step; a reader before it may end on SIGPIPE.
        if (WIFSIGNALED(ws) && WTERMSIG(ws) != SIGPIPE)
            recordKilledStep(pipeline.back(), WTERMSIG(ws));
    }
    return status;
}

int runScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        say("cannot open " + path + ": " + std::strerror(errno));
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int status = 0;
    std::size_t start = 0;
    // A final line end adds no extra empty line, since start then equals the size.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const ParsedLine parsed = parseLine(ASCII2ANSI(line));
        if (!parsed.error.empty()) {
            // The message shows the line as read, before its conversion.
            say(parsed.error + ": " + line);
            status = 2;
            continue;
        }
        if (parsed.pipeline.empty())
            continue;
        // A non-zero status does not end the loop, and the next line that runs or fails to parse
        // replaces it.
        status = runPipeline(parsed.pipeline);
    }
    return status;
}

} // namespace vd
