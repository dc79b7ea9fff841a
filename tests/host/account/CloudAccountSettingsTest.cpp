#include <host/account/CloudAccountSettings.h>

#include <tests/support/FileSizeLimit.h>
#include <tests/support/OrdinaryUser.h>
#include <tests/support/SqliteFile.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace Norlis::Host {

namespace {

using Test::FileSizeLimit;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class CloudAccountSettingsTest : public testing::Test {
protected:
    static mode_t Mode(const QString& path)
    {
        struct stat status {};
        EXPECT_EQ(stat(path.toUtf8().constData(), &status), 0) << path.toStdString();
        return status.st_mode & 07777;
    }

    std::string Problem() const
    {
        try {
            CloudAccountSettings settings(folder);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

    void WriteSettings(const QByteArray& content) const
    {
        WriteFile(folder + "/settings.ini", content);
    }

    const QTemporaryDir temporary;
    const QString folder = temporary.filePath("Zoë's data/cloud");
    const QUrl service{"https://cloud.example/dav"};
};

TEST_F(CloudAccountSettingsTest, NothingIsSetAtFirst)
{
    CloudAccountSettings settings(folder);
    EXPECT_TRUE(settings.ServiceUrl().isEmpty());
    EXPECT_EQ(settings.Token(service), QString());
}

TEST_F(CloudAccountSettingsTest, ServiceSurvivesARestart)
{
    const QUrl url("file:///srv/Zoë – cloud");
    CloudAccountSettings(folder).SetServiceUrl(url);
    EXPECT_EQ(CloudAccountSettings(folder).ServiceUrl(), url);
}

TEST_F(CloudAccountSettingsTest, TheLastServiceIsKnownWhenItIsUsedNoMore)
{
    EXPECT_TRUE(CloudAccountSettings(folder).LastServiceUrl().isEmpty());
    CloudAccountSettings(folder).SetServiceUrl(QUrl("https://anna:secret@cloud.example/dav/"));
    CloudAccountSettings(folder).SetServiceUrl({});
    EXPECT_TRUE(CloudAccountSettings(folder).ServiceUrl().isEmpty());
    EXPECT_EQ(CloudAccountSettings(folder).LastServiceUrl(), QUrl("https://anna@cloud.example/dav/"));
}

TEST_F(CloudAccountSettingsTest, UnreadableValuesGiveTheDefaults)
{
    CloudAccountSettings{folder};
    for (const auto* content :
         {"[service]\nurl=\n", "[service]\nurl=@Invalid()\n", "[service]\nurl=1,2,3\n",
          "[service]\nurl=@Variant(\\0\\0\\0\\x7f)\n", "\x89PNG\r\n\x1a\n\xff\xfe", "[service\nurl"}) {
        WriteSettings(content);
        CloudAccountSettings settings(folder);
        EXPECT_TRUE(settings.ServiceUrl().isEmpty()) << content;
        EXPECT_TRUE(settings.Access(service).certificateFile.isEmpty()) << content;
        EXPECT_FALSE(settings.Access(service).allowPlainHttp) << content;
    }
}

TEST_F(CloudAccountSettingsTest, AddressThatIsNoneGivesNone)
{
    CloudAccountSettings{folder};
    WriteSettings("[service]\nurl=http://[broken\n");
    EXPECT_TRUE(CloudAccountSettings(folder).ServiceUrl().isEmpty());
}

TEST_F(CloudAccountSettingsTest, AnyTokenSurvivesARestart)
{
    for (const auto& token : {QString("secret"), QString("  two\nlines\r\n"), QString("Zoë ☃ 𝄞"),
                              QString::fromUtf8("a\0b", 3), QString("[x]\n%41=\\;#\""), QString(1'000'000, 'x')}) {
        CloudAccountSettings(folder).SetToken(service, token);
        EXPECT_TRUE(CloudAccountSettings(folder).Token(service) == token) << token.left(20).toStdString();
    }
}

TEST_F(CloudAccountSettingsTest, EachServiceHasItsOwnToken)
{
    const QUrl services[]{service,
                          QUrl("https://cloud.example"),
                          QUrl("https://cloud.example/dav/b"),
                          QUrl("https://cloud.example/DAV"),
                          QUrl("http://cloud.example/dav"),
                          QUrl("https://cloud.example:8443/dav"),
                          QUrl("https://zoe@cloud.example/dav"),
                          QUrl("https://cloud.example/dav?room=1"),
                          QUrl("file:///srv/cloud")};
    CloudAccountSettings settings(folder);
    for (const auto& url : services) {
        settings.SetToken(url, "token of " + url.toString());
    }
    for (const auto& url : services) {
        EXPECT_EQ(settings.Token(url), "token of " + url.toString());
    }
    settings.ForgetToken(service);
    EXPECT_EQ(settings.Token(service), QString());
    EXPECT_EQ(settings.Token(services[1]), "token of https://cloud.example");
}

TEST_F(CloudAccountSettingsTest, SpellingsOfOneServiceShareTheirToken)
{
    CloudAccountSettings settings(folder);
    settings.SetToken(service, "secret");
    settings.SetToken(QUrl("https://zoe@cloud.example"), "hers");
    settings.SetToken(QUrl("file:///srv/cloud/"), "local");
    for (const auto* url :
         {"https://cloud.example/dav/", "HTTPS://Cloud.Example/dav//", "https://cloud.example:443/dav",
          "https://cloud.example/x/../dav", "https://cloud.example/%64av", "https://cloud.example/dav#x"}) {
        EXPECT_EQ(settings.Token(QUrl(url)), "secret") << url;
    }
    EXPECT_EQ(settings.Token(QUrl("https://zoe:password@cloud.example/")), "hers");
    EXPECT_EQ(settings.Token(QUrl("file:///srv/cloud")), "local");
}

TEST_F(CloudAccountSettingsTest, ServicesWithOddPathsHaveTheirOwnTokens)
{
    CloudAccountSettings settings(folder);
    for (const auto* path : {"/", "/.a/", "/.b/", "/[1]/", "/[2]/", "/..a/", "/100%25/"}) {
        const QUrl url(QStringLiteral("https://cloud.example") + path);
        EXPECT_EQ(settings.Token(url), QString()) << path;
        settings.SetToken(url, path);
    }
}

TEST_F(CloudAccountSettingsTest, WayToAServiceSurvivesARestart)
{
    const QString file = "/etc/ssl/Zoë's, own; \"authority\".pem";
    CloudAccountSettings(folder).SetAccess(service, {file, true});
    const auto access = CloudAccountSettings(folder).Access(QUrl("HTTPS://Cloud.Example:443/dav/"));
    EXPECT_EQ(access.certificateFile, file);
    EXPECT_TRUE(access.allowPlainHttp);
}

TEST_F(CloudAccountSettingsTest, AnyTextSurvivesARestart)
{
    for (const auto& file : {QString(QChar(0x7f)) + "1f", QString("\\x41\\\"'; ,=#[a]"), QString("@Invalid()"),
                             QString("  \t\n"), QString("\u2603abc \u00e9f0"), QString("/a,b;c")}) {
        CloudAccountSettings(folder).SetAccess(service, {file, false});
        EXPECT_EQ(CloudAccountSettings(folder).Access(service).certificateFile, file);
    }
}

TEST_F(CloudAccountSettingsTest, WhatQtWroteIsRead)
{
    const QString file = "/etc/ssl/Zo\u00eb's, own; \"authority\" \u2603 f.pem";
    CloudAccountSettings(folder).SetAccess(service, {file, true});
    {
        QSettings ours(folder + "/settings.ini", QSettings::IniFormat);
        const auto keys = ours.allKeys();
        QSettings theirs(folder + "/theirs.ini", QSettings::IniFormat);
        for (const auto& key : keys) {
            theirs.setValue(key, ours.value(key));
        }
    }
    WriteSettings(ContentOf(folder + "/theirs.ini"));
    EXPECT_EQ(CloudAccountSettings(folder).Access(service).certificateFile, file);
    EXPECT_TRUE(CloudAccountSettings(folder).Access(service).allowPlainHttp);
}

TEST_F(CloudAccountSettingsTest, TextsInUtf8AreReadAsTheyAre)
{
    CloudAccountSettings(folder).SetAccess(service, {QStringLiteral("/etc/ssl/Zo\u00eb.pem"), false});
    QByteArray stored = ContentOf(folder + "/settings.ini");
    ASSERT_TRUE(stored.contains("Zo\\xeb"));
    WriteSettings(stored.replace("Zo\\xeb", "Zo\u00eb"));
    EXPECT_EQ(CloudAccountSettings(folder).Access(service).certificateFile, QStringLiteral("/etc/ssl/Zo\u00eb.pem"));
}

TEST_F(CloudAccountSettingsTest, EachServiceHasItsOwnWay)
{
    CloudAccountSettings settings(folder);
    const QUrl hers("https://zoe@cloud.example/dav");
    settings.SetAccess(service, {"/a.pem", false});
    settings.SetAccess(hers, {{}, true});
    EXPECT_EQ(settings.Access(service).certificateFile, "/a.pem");
    EXPECT_FALSE(settings.Access(service).allowPlainHttp);
    EXPECT_EQ(settings.Access(hers).certificateFile, "");
    EXPECT_TRUE(settings.Access(hers).allowPlainHttp);

    settings.SetAccess(service, {});
    EXPECT_EQ(settings.Access(service).certificateFile, "");
    EXPECT_TRUE(settings.Access(hers).allowPlainHttp);
}

TEST_F(CloudAccountSettingsTest, UnencryptedConnectionsAreAllowedByTheWordAlone)
{
    CloudAccountSettings(folder).SetAccess(service, {{}, true});
    const QByteArray stored = ContentOf(folder + "/settings.ini");
    for (const QByteArray value : {"perhaps", "1", "", "@Invalid()"}) {
        QByteArray changed = stored;
        ASSERT_TRUE(changed.contains("plainHttp=true"));
        WriteSettings(changed.replace("plainHttp=true", "plainHttp=" + value));
        EXPECT_FALSE(CloudAccountSettings(folder).Access(service).allowPlainHttp) << value.constData();
    }
}

TEST_F(CloudAccountSettingsTest, EmptyTokenIsNone)
{
    CloudAccountSettings settings(folder);
    settings.SetToken(service, "secret");
    settings.SetToken(service, {});
    EXPECT_EQ(settings.Token(service), QString());
    EXPECT_TRUE(QDir(folder + "/tokens").isEmpty(QDir::Files | QDir::Hidden));
    settings.ForgetToken(service);
}

TEST_F(CloudAccountSettingsTest, PasswordIsKeptNowhere)
{
    CloudAccountSettings settings(folder);
    const QUrl url("https://zoe:hunter2@cloud.example/dav");
    settings.SetServiceUrl(url);
    settings.SetToken(url, "secret");
    settings.ServiceFolder(url);
    EXPECT_EQ(settings.ServiceUrl(), QUrl("https://zoe@cloud.example/dav"));
    QDirIterator files(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        EXPECT_FALSE(files.next().contains("hunter2"));
        EXPECT_FALSE(ContentOf(files.filePath()).contains("hunter2")) << files.filePath().toStdString();
    }
}

TEST_F(CloudAccountSettingsTest, EverythingIsPrivateWhateverTheUmask)
{
    const mode_t before = umask(0);
    {
        CloudAccountSettings settings(folder);
        settings.SetServiceUrl(service);
        settings.SetToken(service, "secret");
        settings.ServiceFolder(service);
    }
    umask(before);
    EXPECT_EQ(Mode(folder), 0700u);
    int count = 0;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    for (; entries.hasNext(); ++count) {
        const QString path = entries.next();
        EXPECT_EQ(Mode(path), entries.fileInfo().isDir() ? 0700u : 0600u) << path.toStdString();
    }
    EXPECT_EQ(count, 5); // settings, tokens with one token, services with one folder
}

TEST_F(CloudAccountSettingsTest, LoosenedPermissionsAreTightened)
{
    const QString serviceFolder = CloudAccountSettings(folder).ServiceFolder(service);
    CloudAccountSettings(folder).SetToken(service, "secret");
    CloudAccountSettings(folder).SetServiceUrl(service);
    const QString token = QDirIterator(folder + "/tokens", QDir::Files).next();
    for (const auto& path : {folder + "/tokens", folder + "/services", serviceFolder}) {
        ASSERT_EQ(chmod(path.toUtf8().constData(), 0755), 0);
    }
    for (const auto& path : {token, folder + "/settings.ini"}) {
        ASSERT_EQ(chmod(path.toUtf8().constData(), 0644), 0);
    }

    CloudAccountSettings settings(folder);
    EXPECT_EQ(settings.Token(service), "secret");
    settings.ServiceFolder(service);
    for (const auto& path : {folder + "/tokens", folder + "/services", serviceFolder}) {
        EXPECT_EQ(Mode(path), 0700u) << path.toStdString();
    }
    EXPECT_EQ(Mode(token), 0600u);
    EXPECT_EQ(Mode(folder + "/settings.ini"), 0600u);
}

TEST_F(CloudAccountSettingsTest, FolderThatIsThereKeepsItsPermissions)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(chmod(folder.toUtf8().constData(), 0755), 0);
    EXPECT_EQ(Problem(), "");
    EXPECT_EQ(Mode(folder), 0755u);
}

TEST_F(CloudAccountSettingsTest, FolderOfOthersIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(chmod(folder.toUtf8().constData(), 0777), 0);
    EXPECT_THAT(Problem(), AllOf(HasSubstr(folder.toStdString()), HasSubstr("other users"), Not(HasSubstr("\n"))));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(CloudAccountSettingsTest, FolderThatCannotBeUsedIsReported)
{
    const OrdinaryUser user;
    WriteFile(temporary.filePath("Zoë's data"), "a file");
    EXPECT_THAT(Problem(), HasSubstr("Zoë's data"));
    ASSERT_TRUE(QFile::remove(temporary.filePath("Zoë's data")));

    ASSERT_TRUE(QDir().mkpath(temporary.filePath("Zoë's data")));
    WriteFile(folder, "a file");
    EXPECT_THAT(Problem(), AllOf(HasSubstr(folder.toStdString()), HasSubstr("is not a folder")));
    ASSERT_TRUE(QFile::remove(folder));

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(chmod(folder.toUtf8().constData(), 0500), 0);
    EXPECT_THAT(Problem(), AllOf(HasSubstr(folder.toStdString()), HasSubstr("Permission denied")));
    ASSERT_EQ(chmod(folder.toUtf8().constData(), 0700), 0);
    EXPECT_EQ(Problem(), "");
}

TEST_F(CloudAccountSettingsTest, OnAFullDiskTheOldSettingsAndTokenStayAndNewOnesAreStoredLater)
{
    const QUrl newService("https://cloud.example/another/folder/" + QString(600, 'f'));
    const QString newToken(50, 'n');
    {
        CloudAccountSettings settings(folder);
        settings.SetServiceUrl(service);
        settings.SetToken(service, "old");
    }
    const QByteArray before = ContentOf(folder + "/settings.ini");
    CloudAccountSettings settings(folder);
    for (const rlim_t room : {150, 300, 450, 600}) { // enough for the file by which Qt locks the settings
        const FileSizeLimit full(room);
        EXPECT_THROW(settings.SetServiceUrl(newService), std::runtime_error) << room;
        EXPECT_EQ(ContentOf(folder + "/settings.ini"), before) << room;
    }
    int failures = 0;
    for (rlim_t room = 0; room < 60; ++room) {
        const FileSizeLimit full(room);
        EXPECT_THROW(settings.SetServiceUrl(newService), std::runtime_error) << room;
        EXPECT_THROW(settings.SetAccess(service, {"/certificates.pem", true}), std::runtime_error) << room;
        EXPECT_EQ(ContentOf(folder + "/settings.ini"), before) << room;
        try {
            settings.SetToken(service, newToken);
            settings.SetToken(service, "old");
        } catch (const std::runtime_error&) {
            ++failures;
        }
        EXPECT_EQ(settings.Token(service), "old") << room;
    }
    EXPECT_EQ(failures, newToken.size());
    EXPECT_EQ(QDir(folder + "/tokens").entryList(QDir::Files | QDir::Hidden).size(), 1);
    settings.SetServiceUrl(newService);
    EXPECT_THAT(ContentOf(folder + "/settings.ini").toStdString(), HasSubstr("another/folder"));
}

TEST_F(CloudAccountSettingsTest, TokenThatCannotBeStoredIsReportedAndTheOldOneStays)
{
    const OrdinaryUser user;
    CloudAccountSettings settings(folder);
    settings.SetToken(service, "old");
    const QByteArray tokens = (folder + "/tokens").toUtf8();
    ASSERT_EQ(chmod(tokens.constData(), 0500), 0);
    try {
        settings.SetToken(service, "very secret");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), AllOf(HasSubstr("cannot be written"), Not(HasSubstr("very secret"))));
    }
    ASSERT_EQ(chmod(tokens.constData(), 0700), 0);
    EXPECT_EQ(settings.Token(service), "old");
}

TEST_F(CloudAccountSettingsTest, EachServiceHasItsOwnFolder)
{
    const CloudAccountSettings settings(folder);
    const QString first = settings.ServiceFolder(service);
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_TRUE(first.startsWith(folder + "/services/"));
    EXPECT_EQ(settings.ServiceFolder(QUrl("https://cloud.example/dav/")), first);
    EXPECT_NE(settings.ServiceFolder(QUrl("https://cloud.example/other")), first);
}

TEST_F(CloudAccountSettingsTest, RelativeFolderStaysTheSameWhenTheProgramMovesOn)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temporary.path()));
    CloudAccountSettings settings("data");
    ASSERT_TRUE(QDir::setCurrent(before));
    settings.SetToken(service, "secret");
    EXPECT_EQ(CloudAccountSettings(temporary.filePath("data")).Token(service), "secret");
}

} // namespace

} // namespace Norlis::Host
