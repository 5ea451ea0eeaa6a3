/*
 * Tests readCommandLine, which turns the argument list, program path first, into a request
 * carrying an action, a show flag and a text to print. It also tests programVersion. The table
 * checks which action wins when several options are given, and that unknown options and stray file
 * names give Action::Error.
 */
#include "startup/CommandLine.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tansy::startup;
using Action = CommandLineRequest::Action;

TEST(CommandLineTest, OptionsGiveTheirAction)
{
    struct Case {
        QStringList args;
        Action action;
        bool show;
    };
    // With --show and --help together, the action is Help but show stays true. The flag is
    // recorded whatever action wins.
    const std::vector<Case> cases = {
        {{}, Action::Run, false},
        {{"--show"}, Action::Run, true},
        {{"--help"}, Action::Help, false},
        {{"-h"}, Action::Help, false},
        {{"--version"}, Action::Version, false},
        {{"-v"}, Action::Version, false},
        {{"--show", "--help"}, Action::Help, true},
        // Help answers even beside an option only the window toolkit knows (read before it starts).
        {{"-platform", "xcb", "--help"}, Action::Help, false},
        {{"--bogus"}, Action::Error, false},
        {{"notes.txt"}, Action::Error, false},
    };
    for (const Case &c : cases) {
        // The first element is the program path, so each case's options follow it.
        const CommandLineRequest r = readCommandLine(QStringList{"/usr/bin/tansyclips"} + c.args);
        EXPECT_EQ(r.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.show, c.show) << c.args.join(' ').toStdString();
    }
}

TEST(CommandLineTest, TextsNameTheProgramItsOptionsAndWhatWasWrong)
{
    const QString help = readCommandLine({"tansyclips", "--help"}).text;
    for (const char *part : {"--show", "--version", "--help"})
        EXPECT_TRUE(help.contains(part)) << part;
    // The help text must have the placeholder replaced by the program's name.
    EXPECT_FALSE(help.contains("<executable_name>"));

    // The version text is the program name, a space, the version and a newline.
    EXPECT_EQ(readCommandLine({"tansyclips", "--version"}).text, "tansyclips " + programVersion() + "\n");
    // The version must be three dot-separated numbers, such as 1.2.3.
    EXPECT_TRUE(programVersion().contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+$"))) << programVersion().toStdString();

    const QString unknown = readCommandLine({"tansyclips", "--bogus"}).text;
    EXPECT_TRUE(unknown.contains("bogus")) << unknown.toStdString();
    EXPECT_TRUE(unknown.contains("--help")) << unknown.toStdString();
    // A stray argument is named in single quotes in the message.
    EXPECT_TRUE(readCommandLine({"tansyclips", "notes.txt"}).text.contains("'notes.txt'"));
}
