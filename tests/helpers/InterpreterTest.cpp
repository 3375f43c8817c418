// The script interpreter: how a line splits into commands, and real script runs.

#include "Interpreter.h"
#include "support/TestEnv.h"
#include "ToolsTestUtil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace toolstest;
using vd::Command;
using vd::Redirection;

namespace {

// Tests the script interpreter at two levels. The parse tests call vd::parseLine directly and
// compare its pipeline with an expected one, both turned into text by show(). The run tests write
// a script into a temporary folder, start the mencodersh binary there and judge it by the files it
// leaves, its two output streams and its exit code. A parse case pairs a line with its commands in
// pipe order, and an empty list stands for a line with nothing to run.
struct LineCase {
    const char* line;
    std::vector<Command> pipeline;
};

Redirection out(const char* path, bool append = false) {
    return {1, append, path};
}
Redirection err(const char* path, bool append = false) {
    return {2, append, path};
}

// Brackets make empty arguments and inner spaces visible in a failure message: "a>f 2>g" becomes
// "{[a] 1>[f] 2>[g]} ". An empty pipeline gives an empty string.
std::string show(const std::vector<Command>& pipeline) {
    std::string s;
    for (const Command& c : pipeline) {
        s += "{";
        for (const auto& a : c.argv)
            s += "[" + a + "]";
        for (const auto& r : c.redirections)
            s += " " + std::to_string(r.fd) + (r.append ? ">>" : ">") + "[" + r.path + "]";
        s += "} ";
    }
    return s;
}

} // namespace

TEST(InterpreterParse, LinesGiveArgumentsAndRedirections) {
    // Inside quotes a doubled quote stands for one quote character, so "" is an empty argument and
    // """" is a single quote mark. Each %% becomes one %, quoted or not, while a lone % stays:
    // "50%% %x %%%%" gives "50%", "%x" and "%%". Quoted text joins the text it touches, and
    // operators within it lose their meaning.
    const std::vector<LineCase> cases = {
        {"echo RIEN >> 1.txt 2>> 2.txt",
         {{{"echo", "RIEN"}, {out("1.txt", true), err("2.txt", true)}}}},
        // The pass-2 encoder line has its ">>" glued to the closing quote.
        {"./mencoder \"/v/a b.avi\" -o \"/v/o.avi\">> 1.txt 2>> 2.txt",
         {{{"./mencoder", "/v/a b.avi", "-o", "/v/o.avi"},
           {out("1.txt", true), err("2.txt", true)}}}},
        {"a>f 2>g", {{{"a"}, {out("f"), err("g")}}}},
        {"a>>f", {{{"a"}, {out("f", true)}}}},
        // "2" glued to a word or quoted is an argument, not a descriptor.
        {"a2>f", {{{"a2"}, {out("f")}}}},
        {"a \"2\">f", {{{"a", "2"}, {out("f")}}}},
        {"a 2 >f", {{{"a", "2"}, {out("f")}}}},
        {"x \"it's \"\"q\"\" 50%% a,b;c\" y", {{{"x", "it's \"q\" 50% a,b;c", "y"}, {}}}},
        {"x \"\" \"\"\"\" y", {{{"x", "", "\"", "y"}, {}}}},
        {"a\"b c\"d", {{{"ab cd"}, {}}}},
        {"50%% %x %%%%", {{{"50%", "%x", "%%"}, {}}}},
        {"echo \"a>b|c 2>>d\"", {{{"echo", "a>b|c 2>>d"}, {}}}},
        {"\tcat\t \"f\" |./mencoder - >> 1.txt",
         {{{"cat", "f"}, {}}, {{"./mencoder", "-"}, {out("1.txt", true)}}}},
        {"a|b|c", {{{"a"}, {}}, {{"b"}, {}}, {{"c"}, {}}}},
        // Nothing is expanded.
        {"cat $(touch X) `touch Y` ~ * $HOME a\\b 'q r'",
         {{{"cat", "$(touch", "X)", "`touch", "Y`", "~", "*", "$HOME", "a\\b", "'q", "r'"}, {}}}},
        {"cp \"$(touch X)\" > \"`touch Y`\"", {{{"cp", "$(touch X)"}, {out("`touch Y`")}}}},
        {"", {}},
        {" \t ", {}},
    };
    for (const LineCase& c : cases) {
        const vd::ParsedLine parsed = vd::parseLine(c.line);
        EXPECT_EQ(parsed.error, "") << c.line;
        EXPECT_EQ(show(parsed.pipeline), show(c.pipeline)) << c.line;
    }
}

// A redirection needs a target and a command, and each side of a pipe needs a command; in "a > |
// b" the bar is not taken as the file name. The pipeline must come back empty as well, so no half
// of a bad line can be run.
TEST(InterpreterParse, MalformedLinesAreErrors) {
    for (const char* line : {"a >", "a 2>>", "a > | b", "| a", "a | | b", "a |", "> f"}) {
        const vd::ParsedLine parsed = vd::parseLine(line);
        EXPECT_NE(parsed.error, "") << line;
        EXPECT_TRUE(parsed.pipeline.empty()) << line;
    }
}

class InterpreterRun : public ::testing::Test {
protected:
    // The working directory is the temporary folder, so relative names in the script land there.
    // temp.bat is overwritten by each call and counts as a file of that folder, while files from
    // earlier calls in the same test remain.
    vdtest::RunResult runScript(const QByteArray& script) {
        writeFile(dir.filePath("temp.bat"), script);
        return vdtest::run(vdtest::binDir() + "/mencodersh", {"/C", "temp.bat"}, dir.path(), 30000);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(InterpreterRun, EchoPipesAndRedirections) {
    const auto r = runScript("echo one  \"two  three\" 50%% >  out.txt\r\n"
                             "\r\n"
                             "echo four >> out.txt 2>> err.txt\r\n"
                             "echo five > \"new name.txt\"\r\n"
                             "echo again > \"new name.txt\"\r\n"
                             "echo piped | cat | cat > piped.txt\r\n"
                             "cat missing-file 2>> err.txt >> out.txt\r\n"
                             "echo visible\r\n");
    // The cat of a missing file fails, yet the status is 0 because the last line succeeded. Echo
    // joins its arguments with one space, so the double space survives just inside the quoted one.
    // The CR of each line end must not become part of a file name.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(path("out.txt")), "one two  three 50%\nfour\n");
    EXPECT_EQ(readFile(path("new name.txt")), "again\n");
    EXPECT_EQ(readFile(path("piped.txt")), "piped\n");
    EXPECT_TRUE(readFile(path("err.txt")).contains("missing-file"));
    EXPECT_EQ(r.out, "visible\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // umask() can be read only by setting it, so the old mask is put back at once. New files are
    // expected with 0644 less the masked bits: a mask of 027 leaves 0640.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("out.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644 & ~mask);
}

TEST_F(InterpreterRun, HostileFileNamesStayData) {
    const QString source = vdtest::hostileName("src", ".bin");
    const QString copy = vdtest::hostileName("copy", ".bin");
    // The length is given because of the NUL inside: 7 + 1 + 2 + 5 bytes. A copy that stopped at
    // the NUL or changed the CR LF would differ from it.
    const QByteArray payload("payload\0\r\nbytes", 15);
    writeFile(path(source), payload);
    const auto r = runScript("cp " + scriptWord(source) + " " + scriptWord(copy) + "\r\n" + "cat " +
                             scriptWord(copy) + "> " + scriptWord("cat " + copy) + "\r\n" +
                             "cat $(touch PWNED3) `touch PWNED4` 2>> err.txt\r\n");
    EXPECT_EQ(readFile(path(copy)), payload);
    EXPECT_EQ(readFile(path("cat " + copy)), payload);
    EXPECT_NE(r.exitCode, 0); // cat of the literal words fails
    const QStringList made = QDir(dir.path()).entryList(QDir::Files);
    for (const QString& f : made)
        EXPECT_FALSE(f.startsWith("PWNED")) << f.toStdString();
    // The two copies, the source, the script and the error log, nothing else.
    EXPECT_EQ(made.size(), 5) << made.join(" | ").toStdString();
}

TEST_F(InterpreterRun, LinesRunInOrderEachToItsEnd) {
    // A slow first line must end before the second starts; a pipeline whose first
    // command never ends by itself only finishes when both run at once.
    const auto r = runScript("sh -c \"sleep 0.3; echo a >> order.txt\"\n"
                             "echo b >> order.txt\n"
                             "yes | head -n 2 > yes.txt\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(readFile(path("order.txt")), "a\nb\n");
    EXPECT_EQ(readFile(path("yes.txt")), "y\ny\n");
}

TEST_F(InterpreterRun, ProgramLookupAndStatus) {
    // A bare name is found in the current folder before PATH.
    writeFile(path("cat"), "#!/bin/sh\necho local cat\n", true);
    // Written without the flag that cat gets above, so the file exists but cannot be started; that
    // has to give 127 just like an absent program.
    writeFile(path("noexec"), "#!/bin/sh\necho never\n");
    struct Case {
        QByteArray script;
        int status;
        QByteArray out, errPart;
    };
    // The status is that of the last line, and within a pipeline that of its last command: 4 | 5
    // gives 5, and a failing line does not stop the script. A command killed by signal 9 gives 128
    // + 9 = 137. A redirection that cannot be opened gives 1, apart from the 127 for a program
    // that cannot be run.
    const std::vector<Case> cases = {
        {"cat\n", 0, "local cat\n", ""},
        {"./cat\n", 0, "local cat\n", ""},
        {"sh -c \"exit 3\"\n", 3, "", ""},
        {"sh -c \"exit 3\"\necho last\n", 0, "last\n", ""},
        {"echo first\n./absent x y\n", 127, "first\n", "mencodersh: cannot run ./absent:"},
        {"absent-program-name\n", 127, "", "mencodersh: cannot run absent-program-name:"},
        {"./noexec\n", 127, "", "mencodersh: cannot run ./noexec:"},
        {"sh -c \"exit 4\" | sh -c \"exit 5\"\n", 5, "", ""},
        {"sh -c \"kill -9 $$\"\n", 137, "", ""},
        {"echo a > \"\"\n", 1, "", "cannot open"},
    };
    for (const Case& c : cases) {
        const auto r = runScript(c.script);
        EXPECT_EQ(r.exitCode, c.status) << c.script.toStdString();
        EXPECT_EQ(r.out, c.out) << c.script.toStdString();
        EXPECT_TRUE(r.err.contains(c.errPart)) << c.script.toStdString() << r.err.toStdString();
    }
    // The failure message follows the command's own error redirection.
    const auto r = runScript("./absent 2> err.txt\n");
    EXPECT_EQ(r.exitCode, 127);
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_TRUE(readFile(path("err.txt")).startsWith("mencodersh: cannot run ./absent:"));
}

TEST(InterpreterMain, MissingScriptAndUsage) {
    QTemporaryDir dir;
    auto r = vdtest::run(vdtest::binDir() + "/mencodersh", {"/C", "nothing.bat"}, dir.path());
    // A script that cannot be read gives 1 and is named in the message; a call without arguments
    // gives 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("nothing.bat"));
    r = vdtest::run(vdtest::binDir() + "/mencodersh", {}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    // "/C" is optional.
    writeFile(dir.filePath("s.bat"), "echo ok\n");
    r = vdtest::run(vdtest::binDir() + "/mencodersh", {"s.bat"}, dir.path());
    EXPECT_EQ(r.out, "ok\n");
}
