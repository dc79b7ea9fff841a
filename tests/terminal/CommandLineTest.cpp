#include "ProgramTest.h"

#include <QFileInfo>

namespace Norlis::Test {

namespace {

const QStringList commands = {"login",  "logout",  "list",  "upload", "download",
                              "remove", "preview", "quota", "watch",  "doctor"};

class CommandLineTest : public ProgramTest {};

TEST_F(CommandLineTest, OverviewNamesEveryCommand)
{
    for (const QStringList& words : {QStringList(), QStringList("--help")}) {
        const Outcome outcome = Run(words);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.errors, "");
        for (const QString& command : commands) {
            EXPECT_TRUE(outcome.output.contains("\n  " + command + ' ')) << command.toStdString();
        }
        EXPECT_EQ(outcome.output.count("\n  norlis-cloud "), 2) << "examples";
    }
}

TEST_F(CommandLineTest, HelpOfEveryCommandHasAnExample)
{
    for (const QString& command : commands) {
        const Outcome outcome = Run({command, "--help"});
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_TRUE(outcome.output.contains("\n  norlis-cloud " + command)) << outcome.output.toStdString();
        for (const QString option : {"--service URL", "--data DIR", "--json", "--help"}) {
            EXPECT_TRUE(outcome.output.contains("\n  " + option)) << (command + option).toStdString();
        }
    }
}

TEST_F(CommandLineTest, HelpFitsIntoEightyColumns)
{
    environment.insert("HOME", "/home/somebody");
    for (const QString& command : commands + QStringList("--help")) {
        for (const QString& line : Run({command, "--help"}).output.split('\n')) {
            EXPECT_LE(line.size(), 80) << line.toStdString();
        }
    }
}

TEST_F(CommandLineTest, HelpDoesNothingElse)
{
    EXPECT_EQ(Run({"upload", "--help", "report.pdf"}).exitStatus, 0);
    EXPECT_FALSE(QFileInfo::exists(Data()));
}

TEST_F(CommandLineTest, VersionIsTold)
{
    const Outcome outcome = Run({"--version"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.output, "norlis-cloud " NORLIS_VERSION "\n");
}

struct UsageError {
    const char* name;
    QStringList words;
    QString mentions;
};

class UsageErrorTest : public CommandLineTest, public testing::WithParamInterface<UsageError> {};

TEST_P(UsageErrorTest, IsReportedOnOneLineAndNothingIsDone)
{
    const Outcome outcome = Run(GetParam().words);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.ErrorLines().size(), 1);
    EXPECT_TRUE(outcome.errors.startsWith("norlis-cloud: ")) << outcome.errors.toStdString();
    EXPECT_TRUE(outcome.errors.contains(GetParam().mentions)) << outcome.errors.toStdString();
    EXPECT_TRUE(outcome.errors.contains("--help")) << outcome.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Data()));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrorTest,
    testing::Values(
        UsageError{"UnknownCommand", {"lst"}, "\"lst\""}, UsageError{"NoCommand", {"--json"}, "No command"},
        UsageError{"UnknownOption", {"list", "--colour"}, "colour"},
        UsageError{"OptionOfAnotherCommand", {"list", "--interval", "5"}, "--interval"},
        UsageError{"FileIsMissing", {"upload"}, "FILE"},
        UsageError{"DocumentIsMissing", {"download", "--to", "."}, "DOCUMENT"},
        UsageError{"EmptyName", {"remove", ""}, "empty"},
        UsageError{"SuperfluousWord", {"quota", "today"}, "\"today\""},
        UsageError{"LoginWithoutService", {"login"}, "--service"},
        UsageError{"ValueIsMissing", {"list", "--data"}, "data"},
        UsageError{"ValueIsEmpty", {"download", "a.pdf", "--to", ""}, "--to"},
        UsageError{"IntervalIsNoNumber", {"watch", "--interval", "often"}, "--interval"},
        UsageError{"IntervalIsZero", {"watch", "--interval", "0"}, "--interval"},
        UsageError{"IntervalIsTooLong", {"watch", "--interval", "99999999999"}, "--interval"},
        UsageError{"AddressIsBroken", {"list", "--service", "https://cloud example/"}, "address"},
        UsageError{"AddressOfAnotherKind", {"login", "--service", "dav://cloud.example/"}, "https:"},
        UsageError{"AddressWithQuery", {"list", "--service", "https://cloud.example/?a=b"}, "ends with its path"},
        UsageError{"TwoUsers", {"login", "--service", "https://me@cloud.example/", "--user", "you"}, "--user"},
        UsageError{"UserOfAFolder", {"login", "--service", ".", "--user", "me"}, "--user"},
        UsageError{"UserWithoutSignIn", {"list", "--user", "me"}, "--user"},
        UsageError{"PasswordInAddress", {"login", "--service", "https://me:secret@cloud.example/"}, "password"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CommandLineTest, PasswordInAddressIsNotRepeated)
{
    for (const QString address : {"https://me:secret@cloud.example/", "https://me:secret@cloud example/"}) {
        const Outcome outcome = Run({"login", "--service", address});
        EXPECT_FALSE(outcome.errors.contains("secret")) << outcome.errors.toStdString();
    }
}

TEST_F(CommandLineTest, ControlCharactersInWordsAreNotRepeated)
{
    const Outcome outcome = Run({"list\x1b[2J\nmore"});
    EXPECT_EQ(outcome.ErrorLines().size(), 1);
    EXPECT_FALSE(outcome.errors.contains('\x1b'));
}

} // namespace

} // namespace Norlis::Test
