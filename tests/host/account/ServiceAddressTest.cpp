#include <host/account/ServiceAddress.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <stdexcept>

namespace Norlis::Test {

namespace {

using namespace Host;
using testing::HasSubstr;
using testing::Not;

QString Form(const QString& text, const QString& user = {})
{
    return ServiceAddress(text, user).toString(QUrl::FullyEncoded);
}

std::string Refusal(const QString& text, const QString& user = {})
{
    try {
        ServiceAddress(text, user);
    } catch (const std::invalid_argument& problem) {
        return problem.what();
    }
    return {};
}

TEST(ServiceAddressTest, PathsAndFileAddressesNameFolders)
{
    EXPECT_EQ(ServiceAddress("/srv/Cloud/"), QUrl("file:///srv/Cloud"));
    EXPECT_EQ(ServiceAddress("a/../Zoë & co"), QUrl::fromLocalFile(QDir().absoluteFilePath("Zoë & co")));
    EXPECT_EQ(ServiceAddress("notes: 2026"), QUrl::fromLocalFile(QDir().absoluteFilePath("notes: 2026")));
    for (const QString address : {"file:///srv/Cloud", "file:/srv/Cloud", "file:///srv/x/..//Cloud/",
                                  "file://localhost/srv/Clou%64", "file:////srv/Cloud"}) {
        EXPECT_EQ(ServiceAddress(address), QUrl("file:///srv/Cloud")) << address.toStdString();
    }
    EXPECT_TRUE(IsFolder(ServiceAddress("Cloud")));
}

TEST(ServiceAddressTest, SpellingsOfAServerGiveOneForm)
{
    for (const QString spelling : {"https://cloud.example/dav/", "https://cloud.example/dav",
                                   "HTTPS://Cloud.EXAMPLE/dav", "https://cloud.example:443/dav//",
                                   "https://cloud.example/x/../d%61v/", "https://cloud.example//x///..//dav/./"}) {
        EXPECT_EQ(Form(spelling), "https://cloud.example/dav/") << spelling.toStdString();
    }
    EXPECT_EQ(Form("https://cloud.example"), "https://cloud.example/");
    EXPECT_EQ(Form("http://[::1]:8080/a"), "http://[::1]:8080/a/");
    EXPECT_EQ(Form("http://localhost:80"), "http://localhost/");
    EXPECT_EQ(Form("https://cloud.example/My%20Cloud/Zo%c3%ab"), "https://cloud.example/My%20Cloud/Zo%C3%AB/");
    EXPECT_EQ(Form("https://cloud.example/[2026]/.a/../../.a/.b"), "https://cloud.example/.a/.b/");
    EXPECT_EQ(Form("https://cloud.example/../..//./"), "https://cloud.example/");
}

TEST(ServiceAddressTest, UserStandsInTheAddressOrBesideIt)
{
    EXPECT_EQ(Form("https://anna@cloud.example"), "https://anna@cloud.example/");
    EXPECT_EQ(Form("https://cloud.example", "anna"), "https://anna@cloud.example/");
    EXPECT_EQ(Form("https://anna@cloud.example", "anna"), "https://anna@cloud.example/");
    const QUrl url = ServiceAddress("https://cloud.example", "anna@example.org / 50%");
    EXPECT_EQ(url.userName(QUrl::FullyDecoded), "anna@example.org / 50%");
    EXPECT_EQ(url.host(), "cloud.example");
    EXPECT_EQ(ServiceAddress(url.toString(QUrl::FullyEncoded)), url);
    EXPECT_EQ(Form("https://@cloud.example"), "https://cloud.example/");
}

TEST(ServiceAddressTest, OtherSchemesAreRefusedWithTheOneThatHelps)
{
    for (const QString address : {"dav://cloud.example/", "davs:cloud.example", "webdav://x/", "ftp://cloud.example/",
                                  "gopher://cloud.example/"}) {
        EXPECT_THAT(Refusal(address), HasSubstr("https:")) << address.toStdString();
        EXPECT_THAT(Refusal(address), HasSubstr(address.section(':', 0, 0).toStdString() + ':'));
    }
}

TEST(ServiceAddressTest, WhatCannotBeMeantIsRefused)
{
    EXPECT_THAT(Refusal(""), HasSubstr("no address"));
    EXPECT_THAT(Refusal("  "), HasSubstr("no address"));
    EXPECT_THAT(Refusal("https:"), HasSubstr("no server"));
    EXPECT_THAT(Refusal("https:///dav/"), HasSubstr("no server"));
    EXPECT_THAT(Refusal("https://cloud.example/?room=1"), HasSubstr("%3F"));
    EXPECT_THAT(Refusal("https://cloud.example/#top"), HasSubstr("%23"));
    EXPECT_THAT(Refusal("file:///srv/a#b"), HasSubstr("%23"));
    EXPECT_THAT(Refusal("https://cloud.example/a b"), HasSubstr("not valid"));
    EXPECT_THAT(Refusal("https://anna@cloud.example/", "bob"), HasSubstr("different users"));
    EXPECT_THAT(Refusal("https://cloud.example/", "an:na"), HasSubstr("colon"));
    EXPECT_THAT(Refusal("https://an%0D%0Ana@cloud.example/"), HasSubstr("control"));
    EXPECT_THAT(Refusal("/srv/Cloud", "anna"), HasSubstr("--user"));
    EXPECT_THAT(Refusal("file://nas/share"), HasSubstr("mounted"));
    EXPECT_THAT(Refusal(QString("file://") + QChar::Null + "nas/share/"), Not(""));
    EXPECT_THAT(Refusal("file:///srv/a%00b"), HasSubstr("null"));
    EXPECT_THAT(Refusal(QString("/srv/a") + QChar::Null + "b"), HasSubstr("null"));
    EXPECT_THAT(Refusal("file:"), HasSubstr("no path"));
    EXPECT_THAT(Refusal("file:folder"), HasSubstr("no path"));
}

TEST(ServiceAddressTest, PasswordIsRefusedAndNeverRepeated)
{
    for (const QString address :
         {"https://me:s3cret@cloud.example/", "https://:s3cret@cloud.example/", "https://me:s3cret@cloud example/",
          "https://me:x/s3cret@cloud.example/", "https://me:x s3cret@cloud.example/",
          "https://me:x#s3cret@cloud.example/", "dav://me:s3cret@cloud.example/", "https:me:s3cret@cloud.example",
          "https://s3cret:@cloud.example/", "https://https://me:s3cret@cloud.example/", "me:s3cret@cloud.example",
          "me:x/s3cret@cloud.example/dav", "me:x s3cret@cloud.example", "//me:s3cret@cloud.example/",
          "s3cret@cloud.example", "me:s3cret"}) {
        const std::string refusal = Refusal(address);
        EXPECT_NE(refusal, "") << address.toStdString();
        EXPECT_THAT(refusal, Not(HasSubstr("s3cret")));
    }
}

TEST(ServiceAddressTest, AnAddressWithoutASchemeIsNoPath)
{
    for (const QString address : {"cloud.example", "cloud.example/dav", "localhost:8080/my files", "anna@cloud/dav",
                                  "//anna@cloud.example/dav", "[::1]:8080"}) {
        EXPECT_THAT(Refusal(address), HasSubstr("write https:// before it, or http:// for a server on this computer"))
            << address.toStdString();
    }
    for (const QString path : {"./cloud.example/dav", "../anna@cloud", "/srv/anna@cloud", "~anna@cloud", "..", "."}) {
        EXPECT_TRUE(IsFolder(ServiceAddress(path))) << path.toStdString();
    }
    const QTemporaryDir folder(QDir().absoluteFilePath("cloud.XXXXXX"));
    EXPECT_EQ(ServiceAddress(QFileInfo(folder.path()).fileName()), QUrl::fromLocalFile(folder.path()));
}

TEST(ServiceAddressTest, TextIsWhatTheUserTypes)
{
    EXPECT_EQ(ServiceText(ServiceAddress("/srv/My Cloud")), "/srv/My Cloud");
    EXPECT_EQ(ServiceText(ServiceAddress("https://anna@cloud.example")), "https://anna@cloud.example/");
}

TEST(ServiceAddressTest, WordForACommandLineNamesTheSameServiceInAnyShell)
{
    for (const auto* text :
         {"/srv/Cloud", "/srv/My Cloud", "/srv/it's $HOME; (a)*", "/srv/Zo\u00eb %41#?",
          "https://anna@cloud.example/dav/", "https://anna%40home@cloud.example:8443/my%20documents/",
          "https://cloud.example/it's%20(1)&[2];$x/%3F%23/"}) {
        const QUrl service = ServiceAddress(text);
        QProcess shell;
        shell.start("sh", {"-c", "printf %s " + ServiceWord(service)});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(ServiceAddress(QString::fromUtf8(shell.readAllStandardOutput())), service) << text;
        EXPECT_EQ(shell.readAllStandardError(), "");
        EXPECT_FALSE(ServiceWord(service).contains(' '));
    }
    EXPECT_EQ(ServiceWord(ServiceAddress("/srv/Cloud")), "/srv/Cloud");
    EXPECT_EQ(ServiceWord(ServiceAddress("https://anna@cloud.example/my%20files")),
              "https://anna@cloud.example/my%20files/");
}

} // namespace

} // namespace Norlis::Test
