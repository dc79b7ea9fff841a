#include <tests/support/ProgramTest.h>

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

struct Misunderstanding {
    const char* name;
    QStringList words;
    QString mentions;
};

class MisunderstandingTest : public CommandLineTest, public testing::WithParamInterface<Misunderstanding> {};

TEST_P(MisunderstandingTest, IsReportedOnOneLineAndNothingIsDone)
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
    CommandLine, MisunderstandingTest,
    testing::Values(
        Misunderstanding{"UnknownCommand", {"lst"}, "\"lst\""}, Misunderstanding{"NoCommand", {"--json"}, "no command"},
        Misunderstanding{"UnknownOption", {"list", "--colour"}, "colour"},
        Misunderstanding{"OptionOfAnotherCommand", {"list", "--interval", "5"}, "--interval"},
        Misunderstanding{"FileIsMissing", {"upload"}, "FILE"},
        Misunderstanding{"DocumentIsMissing", {"download", "--to", "."}, "DOCUMENT"},
        Misunderstanding{"EmptyName", {"remove", ""}, "empty"},
        Misunderstanding{"SuperfluousWord", {"quota", "today"}, "\"today\""},
        Misunderstanding{"LoginWithoutService", {"login"}, "--service"},
        Misunderstanding{"ValueIsMissing", {"list", "--data"}, "data"},
        Misunderstanding{"ValueIsEmpty", {"download", "a.pdf", "--to", ""}, "--to"},
        Misunderstanding{"IntervalIsNoNumber", {"watch", "--interval", "often"}, "--interval"},
        Misunderstanding{"IntervalIsZero", {"watch", "--interval", "0"}, "--interval"},
        Misunderstanding{"IntervalIsTooLong", {"watch", "--interval", "99999999999"}, "--interval"},
        Misunderstanding{"AddressIsBroken", {"list", "--service", "https://cloud example/"}, "address"},
        Misunderstanding{"AddressOfAnotherKind", {"login", "--service", "dav://cloud.example/"}, "https:"},
        Misunderstanding{"AddressWithQuery", {"list", "--service", "https://cloud.example/?a=b"}, "ends with its path"},
        Misunderstanding{"TwoUsers", {"login", "--service", "https://me@cloud.example/", "--user", "you"}, "--user"},
        Misunderstanding{"UserOfAFolder", {"login", "--service", ".", "--user", "me"}, "--user"},
        Misunderstanding{"UserWithoutSignIn", {"list", "--user", "me"}, "--user"},
        Misunderstanding{"PasswordInAddress", {"login", "--service", "https://me:secret@cloud.example/"}, "password"}),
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
