// The action buttons' effects over the fake desktop: addresses handed to the default
// handler, programs started with argument lists in their folder, paths opened, favourite
// programs, and the text and form-field pastes.
#include "capture/CaptureTestSupport.h"
#include "paste/ContentActions.h"
#include "paste/PasteEngine.h"
#include "startup/Settings.h"
#include "storage/ClipFiles.h"

#include <QDir>
#include <QFile>
#include <set>

namespace tansy::paste {
namespace {

// Gives tests the fake shell. It records the URLs, paths, launches and program starts the code
// under test asks for, instead of carrying them out.
class ContentActionsTest : public test::CaptureTest {
protected:
    platform::fake::FakeShell &shell() { return fake.shell; }
    // Creates a shell-script stub at the relative path, making any missing parent folders. It
    // gives the stub owner read, write and execute permission, so it counts as an existing
    // executable file. Returns the absolute path.
    QString executable(const QString &relative)
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).path());
        test::writeFile(p, "#!/bin/sh\n");
        QFile(p).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
};

TEST_F(ContentActionsTest, ExpandEnvironmentReplacesUntilANameHasNoValue)
{
    // SELF's value contains its own name. This checks that a substituted value is not scanned
    // again, which would otherwise never end.
    shell().env = {{"A", "/a"}, {"B", "bee"}, {"SELF", "%SELF%x"}};
    struct Case {
        const char *what;
        QString text, expected;
    } cases[] = {
        {"one name", "%A%/file", "/a/file"},
        {"two names side by side", "%A%%B%", "/abee"},
        {"the same name twice", "%B%-%B%", "bee-bee"},
        {"a name without value stops", "%NONE%/%A%", "%NONE%/%A%"},
        {"expansion stops at the first unknown name", "%A%/%NONE%/%B%", "/a/%NONE%/%B%"},
        {"one sign alone", "50% off", "50% off"},
        {"an empty name stops", "%%A%", "%%A%"},
        {"a value naming itself is not expanded again", "%SELF%", "%SELF%x"},
    };
    // Replacement goes left to right and stops at the first name with no value. In
    // "%A%/%NONE%/%B%", A becomes /a, then NONE stops it, so %B% is left as written.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExpandEnvironment(c.text), c.expected);
    }
}

TEST_F(ContentActionsTest, CommandLinesAreCutIntoProgramAndArguments)
{
    // Only these two paths count as programs. So a path with a blank splits where isProgram says,
    // not at the first space.
    const std::set<QString> programs = {"/opt/my tools/run", "/usr/bin/tool"};
    auto isProgram = [&](const QString &p) { return programs.count(p) > 0; };
    struct Case {
        const char *what;
        QString text;
        CommandLine expected;
    } cases[] = {
        {"program with an extension", "C:\\Apps\\App.EXE /q \"two words\"",
         {"C:\\Apps\\App.EXE", {"/q", "two words"}, "C:\\Apps"}},
        {"a batch file", "c:\\x.bat a", {"c:\\x.bat", {"a"}, "c:"}},
        {"a program with a blank in its path", "/opt/my tools/run --fast x",
         {"/opt/my tools/run", {"--fast", "x"}, "/opt/my tools"}},
        {"shell signs are plain arguments", "/usr/bin/tool a; rm -rf ~ | cat $(id)",
         {"/usr/bin/tool", {"a;", "rm", "-rf", "~", "|", "cat", "$(id)"}, "/usr/bin"}},
        {"no program found: the whole text", "/nowhere/prog arg",
         {"/nowhere/prog arg", {}, "/nowhere"}},
        {"a bare name has no folder", "tool", {"tool", {}, ""}},
    };
    // A name ending in .EXE or .bat is split off even though isProgram does not list it. The
    // folder is everything before the last slash or backslash, so "c:\x.bat" gives "c:". Quotes
    // group "two words" into one argument.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(splitCommandLine(c.text, isProgram), c.expected);
    }
}

TEST_F(ContentActionsTest, RunOffersOnlyAnExistingExecutableFile)
{
    // The folder name has a blank and is reached through %TOOLS%, so the first case checks
    // expansion and splitting together.
    const QString program = executable("my bin/tool");
    test::writeFile(path("plain.txt"), "not a program");
    shell().env = {{"TOOLS", path("my bin")}};
    struct Case {
        const char *what;
        QString text;
        std::optional<CommandLine> expected;
    } cases[] = {
        {"a program with arguments, shell signs kept as plain arguments",
         "  %TOOLS%/tool -a \"two words\" ; touch x\r\nsecond line",
         CommandLine{program, {"-a", "two words", ";", "touch", "x"}, path("my bin")}},
        {"a shell with its command", "/bin/sh -c \"touch X\"", CommandLine{"/bin/sh", {"-c", "touch X"}, "/bin"}},
        {"a folder", path("my bin"), std::nullopt},
        {"a file that is not executable", path("plain.txt") + " arg", std::nullopt},
        {"a missing program", path("nowhere/tool") + " arg", std::nullopt},
        {"a program's name from another system", "C:\\tools\\App.EXE /q", std::nullopt},
        {"an empty viewer", "   \r\n", std::nullopt},
    };
    // Only the first line is used, after leading blanks are trimmed. A Windows path is refused
    // here, though splitCommandLine accepts it, because the file must exist and be executable.
    // namesProgram must agree with whether runnableCommand found something.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runnableCommand(c.text), c.expected);
        EXPECT_EQ(namesProgram(c.text), c.expected.has_value());
    }
}

// confirm records every CommandLine it is asked about and returns answer, so the test can check
// both what was asked and what was started.
TEST_F(ContentActionsTest, RunStartsOnlyWhatTheUserConfirmed)
{
    const QString program = executable("my bin/tool");
    std::vector<CommandLine> asked;
    bool answer = false;
    auto confirm = [&](const CommandLine &c) {
        asked.push_back(c);
        return answer;
    };
    EXPECT_FALSE(RunCommandLine(program + " -a \"two words\"", confirm));
    EXPECT_TRUE(shell().started.empty()) << "nothing runs before the dialog is confirmed";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (CommandLine{program, {"-a", "two words"}, path("my bin")}));

    answer = true;
    EXPECT_TRUE(RunCommandLine(program + " -a \"two words\"", confirm));
    ASSERT_EQ(shell().started.size(), 1u);
    EXPECT_EQ(shell().started[0].program, program);
    EXPECT_EQ(shell().started[0].args, (QStringList{"-a", "two words"}));
    EXPECT_EQ(shell().started[0].workingFolder, path("my bin"));

    // Nothing that is not a program is even asked about.
    EXPECT_FALSE(RunCommandLine(path("my bin"), confirm));
    // With an empty confirm callback, even a real program returns false. asked stays at 2 from the
    // two earlier calls, so the folder was never put to the callback.
    EXPECT_FALSE(RunCommandLine(program, {}));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(shell().started.size(), 1u);
}

TEST_F(ContentActionsTest, OpenUsesTheRegisteredProgramOrTheDesktopsOpen)
{
    QDir().mkpath(path("docs"));
    test::writeFile(path("docs/report.txt"), "x");
    test::writeFile(path("docs/-rf.txt"), "x");
    test::writeFile(path("docs/notes.xyz"), "x");
    // Only the txt type has a registered program. DASHED's value begins with a dash, like a
    // command-line option.
    shell().typePrograms = {{"txt", "editor.desktop"}};
    shell().env = {{"DOCS", path("docs")}, {"DASHED", "-rf.txt"}};

    using Launched = platform::fake::FakeShell::Launched;
    // Only the first line is used, and %DOCS% is expanded before the file type is looked up.
    OpenPath("%DOCS%/report.txt\r\nmore");
    EXPECT_EQ(shell().launched, (std::vector<Launched>{{"editor.desktop", {path("docs/report.txt")}}}));

    // A relative path goes to the program as an absolute one, never read as an option.
    const QString before = QDir::currentPath();
    // Moves the current folder so the relative "-rf.txt" resolves inside docs. It is restored at
    // once so later lines and tests see the old folder.
    QDir::setCurrent(path("docs"));
    OpenPath("%DASHED%");
    QDir::setCurrent(before);
    ASSERT_EQ(shell().launched.size(), 2u);
    EXPECT_EQ(shell().launched[1].files, QStringList{path("docs/-rf.txt")});

    // A type without program and a folder (one trailing slash dropped) open on the desktop.
    OpenPath(path("docs/notes.xyz"));
    OpenPath(path("docs/"));
    // notes.xyz has no registered program, and "docs/" loses its trailing slash. Both are opened
    // on the desktop, and neither adds a launch or a start.
    EXPECT_EQ(shell().openedPaths, (QStringList{path("docs/notes.xyz"), path("docs")}));
    EXPECT_EQ(shell().launched.size(), 2u);
    EXPECT_TRUE(shell().started.empty());
}

TEST_F(ContentActionsTest, AddressesGoToTheDefaultHandler)
{
    Net("  www.example.org ", false);
    Net("HTTPS://example.org/a", false);
    Net("http://example.org", true);   // a right release opens nothing
    StartMail("ann@example.org");
    StartMail("MailTo:bob@example.org");
    EXPECT_EQ(shell().openedUrls,
              (QStringList{"http://www.example.org", "HTTPS://example.org/a",
                           "mailto:ann@example.org", "MailTo:bob@example.org"}));
}

TEST_F(ContentActionsTest, FavouriteProgramsStartTheProgramOfTheirType)
{
    // Buttons 0 to 5 are tried, two of them past the list's end. Only txt has a program, and it
    // launches with no files. The blank type "   " must not match the "" entry, so wrong.desktop
    // never launches.
    settings().ProgramTypes = {"txt", "doc", "   ", "xyz"};
    shell().typePrograms = {{"txt", "editor.desktop"}, {"", "wrong.desktop"}};
    for (int button = 0; button <= 5; ++button)
        StartFavouriteProgram(button);
    EXPECT_EQ(shell().launched, (std::vector<platform::fake::FakeShell::Launched>{{"editor.desktop", {}}}));
    EXPECT_TRUE(shell().started.empty());
}

struct Host : PasteHost {
    // The paste target is fixed at window 77.
    platform::WindowId pasteTarget() override { return 77; }
};

TEST_F(ContentActionsTest, TxtAndFFPasteThroughTheEngine)
{
    Host host;
    PasteEngine engine(host);
    std::vector<QString> sent;
    // Key strings are recorded instead of typed, and waits and event processing do nothing, so the
    // engine runs with no delays.
    engine.sendKeys = [&](const QString &keys, int16_t) { sent.push_back(keys); };
    engine.wait = [](int) {};
    engine.processEvents = [] {};
    settings().PasteMode = 1;   // Indirect: only the form fill types on its own
    const QString clip = env().dataFolder + "h.img";
    // The clip holds format 1 text with a trailing NUL and an "HTML Format" entry, both written in
    // layout A.
    ASSERT_TRUE(storage::writeLayoutA(
        clip, {{1, "", QByteArray("a\0", 2)}, {0xC001, "HTML Format", "<b>a</b>"}}));

    const platform::FormatId html = fake.clipboard.registerFormat("HTML Format");
    // A text paste puts only format 1 on the clipboard and leaves HTML off. In indirect mode it
    // sends no keys, and it clears TextOnlyPaste afterwards.
    pasteAsText(engine, clip);
    EXPECT_TRUE(fake.clipboard.data(1).has_value());
    EXPECT_FALSE(fake.clipboard.data(html).has_value());
    EXPECT_FALSE(engine.TextOnlyPaste);
    EXPECT_TRUE(sent.empty());

    pasteIntoFormField(engine, clip);
    // The form fill selects the field from Home to Shift+End, deletes it, pastes with Ctrl+V and
    // moves on with Tab.
    EXPECT_EQ(sent, (std::vector<QString>{"{HOME}", "+{END}", "{BACKSPACE}", "^(v)", "{TAB}"}));
    EXPECT_FALSE(engine.FormFillPaste);
    EXPECT_TRUE(fake.clipboard.data(html).has_value());   // a form fill keeps every format
}

}  // namespace
}  // namespace tansy::paste
