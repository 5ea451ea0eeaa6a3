// Desktop entries of installed applications: the Exec line as an argument list (quoting,
// escapes, field codes), which entries count as applications, and the precedence of folders.
#include "TestSupport.h"

#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>

using namespace tansy;
using namespace tansy::platform;

namespace {

struct ExecCase {
    // nullopt is expected from execArguments when valid is false, and expected is then left empty.
    const char *exec;   // as written in the file
    QStringList expected;
    bool valid = true;
};

}  // namespace

TEST(DesktopEntryExec, ArgumentsFieldCodesAndQuoting)
{
    // The values that %c, %i and %k expand to.
    const QString name = "Text Editor", icon = "accessories-text-editor", path = "/usr/share/applications/ed.desktop";
    // %i expands to two arguments, "--icon" and the icon name, and a code inside an argument
    // vanishes, leaving "--file=". In a quoted argument, "\\$" in the file becomes "$" after the
    // two escape levels, and four backslashes become one.
    const ExecCase cases[] = {
        {"gedit", {"gedit"}},
        {"gedit %U", {"gedit"}},                                  // no documents: the code goes
        {"/usr/bin/kate -b %F", {"/usr/bin/kate", "-b"}},
        {"vlc --started-from-file %u", {"vlc", "--started-from-file"}},
        {"app --file=%f --x", {"app", "--file=", "--x"}},         // a code inside an argument
        {"app %i %c", {"app", "--icon", "accessories-text-editor", "Text Editor"}},
        {"app %k", {"app", path}},
        {"app %d %D %n %N %v %m x", {"app", "x"}},                // deprecated codes dropped
        {"app 100%%", {"app", "100%"}},
        {"app   a    b  ", {"app", "a", "b"}},
        {R"("/opt/My App/run" "two words")", {"/opt/My App/run", "two words"}},
        {R"(app "")", {"app", ""}},                               // an empty quoted argument stays
        {R"(sh -c "echo \\$HOME; ls | wc")", {"sh", "-c", "echo $HOME; ls | wc"}},   // a quoted "$" is "\\$" in the file
        {R"(app "a \\"quoted\\" word")", {"app", "a \"quoted\" word"}},
        {R"(app "back\\\\slash")", {"app", "back\\slash"}},       // four backslashes make one
        {R"(app "tick \\` end")", {"app", "tick ` end"}},
        {R"(app\sname x)", {"app", "name", "x"}},                 // \s is a blank, so it separates
        {R"(app "100%%")", {"app", "100%"}},
        // Lines that break the rules are refused, never guessed at.
        {"app \"open", {}, false},
        {"app %x", {}, false},
        {"app %", {}, false},
        {"app \"%f\"", {}, false},                                // field codes are not quoted
        {"app; rm -rf ~", {}, false},                             // shell characters unquoted
        {"app | tee", {}, false},
        {"app $HOME", {}, false},
        {"app `id`", {}, false},
        {"app 'quoted'", {}, false},
        {"app > out", {}, false},
        {"~/bin/app", {}, false},
        {"", {}, false},
        {"%U", {}, false},                                        // no program left
        {"\"\" x", {}, false},
    };
    for (const ExecCase &c : cases) {
        const auto args = execArguments(QString::fromUtf8(c.exec), name, icon, path);
        EXPECT_EQ(args.has_value(), c.valid) << c.exec;
        // The list is compared only when a value was expected and returned; a mismatch in
        // has_value is already reported above.
        if (args && c.valid) {
            EXPECT_EQ(*args, c.expected) << c.exec;
        }
    }
}

TEST(DesktopEntryExec, IconCodeWithoutAnIconGivesNoArguments)
{
    // With an empty icon or an empty file path, %i and %k add no argument.
    EXPECT_EQ(execArguments("app %i x", "A", "", "").value(), QStringList({"app", "x"}));
    EXPECT_EQ(execArguments("app %k", "A", "", "").value(), QStringList({"app"}));
}

TEST(DesktopEntryValue, EscapesOfTheFormat)
{
    EXPECT_EQ(unescapeDesktopValue(R"(a\sb\tc\nd\re\\f)"), "a b\tc\nd\re\\f");
    EXPECT_EQ(unescapeDesktopValue(R"(keep \" and \$ for quoting)"), R"(keep \" and \$ for quoting)");
    EXPECT_EQ(unescapeDesktopValue("end\\"), "end\\");
}

TEST(DesktopEntryFile, OnlyApplicationsShownInMenus)
{
    struct Case {
        const char *content;
        bool program;
    };
    // An entry counts only when its [Desktop Entry] group has Type=Application, a Name and a valid
    // Exec, is neither NoDisplay nor Hidden, and has a TryExec that can be found. Blanks around
    // "=" and comment lines are allowed.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Editor\nExec=ed %f\n", true},
        {"# comment\n\n[Desktop Entry]\nName = Editor\nType= Application\nExec =ed\n", true},
        {"[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n", false},
        {"[Desktop Entry]\nType=Application\nName=Helper\nExec=helper\nNoDisplay=true\n", false},
        {"[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nExec=nameless\n", false},
        {"[Desktop Entry]\nType=Application\nName=NoCommand\n", false},
        {"[Desktop Entry]\nType=Application\nName=Bad\nExec=bad; reboot\n", false},
        {"[Desktop Entry]\nType=Application\nName=Missing\nExec=x\nTryExec=/nonexistent/tansy-test-program\n", false},
        {"[Desktop Entry]\nType=Application\nName=Present\nExec=sh\nTryExec=sh\n", true},
        // Keys of an action group are not the entry's own.
        {"[Desktop Entry]\nType=Application\nName=Main\n\n[Desktop Action new]\nName=New\nExec=main --new\n", false},
        {"[Other Group]\nType=Application\nName=X\nExec=x\n", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseDesktopEntry(c.content, "t.desktop", "/p/t.desktop").has_value(), c.program) << c.content;

    const auto p = parseDesktopEntry("[Desktop Entry]\nType=Application\nName=Text Editor\nIcon=ed-icon\n"
                                     "Exec=ed --new-window %U\n[Desktop Action x]\nExec=other\n",
                                     "org.example.Ed.desktop", "/p/org.example.Ed.desktop");
    ASSERT_TRUE(p);
    // The fields are the id, name, icon and arguments. %U is dropped, and the action group's Exec
    // is ignored.
    EXPECT_EQ(*p, (DesktopProgram{"org.example.Ed.desktop", "Text Editor", "ed-icon", {"ed", "--new-window"}}));
}

class ApplicationFoldersTest : public test::TempHomeTest {
protected:
    void entry(const QString &folder, const QString &relative, const QString &name, const QString &extra = {})
    {
        // Writes an entry under folder/applications, with Exec set to the lower-case name and
        // `extra` lines appended.
        const QString file = path(folder + "/applications/" + relative);
        QDir().mkpath(QFileInfo(file).path());
        test::writeFile(file, ("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name.toLower() + "\n" +
                               extra).toUtf8());
    }
};

TEST_F(ApplicationFoldersTest, EarlierFoldersWinByIdAndTheListIsSortedByName)
{
    entry("user", "editor.desktop", "Mine");
    entry("system", "editor.desktop", "Theirs");
    entry("system", "kde/viewer.desktop", "viewer");   // id "kde-viewer.desktop"
    entry("system", "zeta.desktop", "Alpha");
    entry("user", "removed.desktop", "Removed", "Hidden=true\n");
    entry("system", "removed.desktop", "Still here");   // hidden by the user's entry
    test::writeFile(path("system/applications/notes.txt"), "not an entry");

    // Earlier folders win for the same id, and a Hidden entry there hides the later one entirely.
    // A subfolder's "/" becomes "-" in the id. Non-.desktop files and missing folders are skipped.
    const auto programs = scanApplicationFolders({path("user"), path("system"), path("absent")});
    QStringList shown;
    for (const DesktopProgram &p : programs)
        shown << p.name + "=" + p.id;
    EXPECT_EQ(shown, QStringList({"Alpha=zeta.desktop", "Mine=editor.desktop", "viewer=kde-viewer.desktop"}));
}

TEST(XdgDataFolders, DefaultsAndOrder)
{
    // With nothing set, the user's ~/.local/share comes first, then /usr/local/share and
    // /usr/share. Trailing slashes are dropped and relative paths are ignored, including a
    // relative data home, which falls back to the default.
    EXPECT_EQ(xdgDataFolders("", "", "/home/u"), QStringList({"/home/u/.local/share", "/usr/local/share", "/usr/share"}));
    EXPECT_EQ(xdgDataFolders("/data/me/", "/opt/share:relative:/usr/share/", "/home/u"),
              QStringList({"/data/me", "/opt/share", "/usr/share"}));
    EXPECT_EQ(xdgDataFolders("relative", "/usr/share", "/home/u"), QStringList({"/home/u/.local/share", "/usr/share"}));
}
