#include "FolderCloudTest.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace Norlis::Test {

using testing::HasSubstr;
using testing::IsEmpty;

TEST_F(FolderCloudTest, AnAddressThatNamesNoFolderIsRefused)
{
    for (const char* address : {"", "ftp://example.com/", "file:", "folder", "mailto:me@example.com"}) {
        Social::OAuth2::AuthInfo settings;
        settings.serviceUrl = QUrl(address);
        EXPECT_THROW(NorlisCloudProtocol(settings, "tests"), std::invalid_argument) << address;
    }
}

TEST_F(FolderCloudTest, ARefusedAddressIsShownWithoutItsPassword)
{
    Social::OAuth2::AuthInfo settings;
    settings.serviceUrl = QUrl("ftp://user:secret@example.com/");
    try {
        NorlisCloudProtocol protocol(settings, "tests");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), HasSubstr("example.com"));
        EXPECT_THAT(error.what(), testing::Not(HasSubstr("secret")));
    }
}

TEST_F(FolderCloudTest, AFileInTheFoldersPlaceCannotBeSignedInTo)
{
    RemoveFolder(cloud.Folder());
    WriteFile(cloud.Folder(), "content");
    EXPECT_TRUE(client.Authorize()->Fails());
    EXPECT_FALSE(client.Protocol()->loggedIn());
}

TEST_F(FolderCloudTest, AFolderThatMayNotBeReadCannotBeSignedInTo)
{
    ASSERT_TRUE(QFile::setPermissions(cloud.Folder(), QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const WithoutPrivileges nobody({QFileInfo(cloud.Folder()).path()});
    EXPECT_TRUE(client.Authorize()->Fails());
    EXPECT_THAT(LastReason(), HasSubstr("not allowed to read"));
}

TEST_F(FolderCloudTest, AFileThatMayNotBeReadIsNotUploaded)
{
    const QString path = Local("secret.pdf", "content");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    ASSERT_TRUE(client.SignIn());
    const WithoutPrivileges nobody({QFileInfo(cloud.Folder()).path(), cloud.Folder(), folder.path()});
    EXPECT_TRUE(client.Upload(path)->Fails());
    EXPECT_THAT(LastReason(), HasSubstr("secret.pdf cannot be read: Permission denied"));
}

TEST_F(FolderCloudTest, AFolderThatMayNotBeWrittenToTakesNoDownload)
{
    cloud.Put("document.pdf", "content");
    ASSERT_TRUE(client.SignIn());
    const QString id = client.Entry("document.pdf").id;
    const WithoutWriting readOnly(folder.path());
    const WithoutPrivileges nobody({QFileInfo(cloud.Folder()).path(), cloud.Folder()});
    EXPECT_TRUE(client.Download(id, folder.filePath("target.pdf"))->Fails());
    EXPECT_THAT(LastReason(), HasSubstr("Permission denied"));
}

TEST_F(FolderCloudTest, OnlyRegularFilesAreDocuments)
{
    cloud.Put("document.pdf", "content");
    cloud.Put(".hidden.pdf", "content");
    Local("outside.pdf", "not in the cloud");
    MakeLink(folder.filePath("outside.pdf"), cloud.PathOf("link.pdf"));
    MakeLink(cloud.PathOf("document.pdf"), cloud.PathOf("inner link.pdf"));
    MakeLink("/nowhere", cloud.PathOf("dangling.pdf"));
    MakeFolder(cloud.PathOf("folder.pdf"));
    WriteFile(cloud.PathOf("folder.pdf/inner.pdf"), "content");
    MakeNamedPipe(cloud.PathOf("pipe.pdf"));
    ASSERT_TRUE(client.SignIn());
    EXPECT_EQ(ListedNames(client), QStringList({".hidden.pdf", "document.pdf"}));
}

TEST_F(FolderCloudTest, WhatAKilledDownloadLeftInTheFolderIsNotListed)
{
    cloud.Put(".norlis-0123456789abcdef.part", "half");
    cloud.Put(".norlis-notes.pdf", "whole");
    ASSERT_TRUE(client.SignIn());
    EXPECT_EQ(ListedNames(client), QStringList(".norlis-notes.pdf"));
}

TEST_F(FolderCloudTest, APipeInTheTargetsPlaceIsNotReplaced)
{
    cloud.Put("document.pdf", "content");
    ASSERT_TRUE(client.SignIn());
    const QString pipe = folder.filePath("pipe.pdf");
    MakeNamedPipe(pipe);
    EXPECT_TRUE(client.Download(client.Entry("document.pdf").id, pipe)->Fails());
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

TEST_F(FolderCloudTest, ANameThatIsNoTextIsNotListed)
{
    cloud.Put("good.pdf", "content");
    const QByteArray path = QFile::encodeName(cloud.Folder()) + "/bad\xff\xfe.pdf";
    FILE* file = std::fopen(path.constData(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ASSERT_TRUE(client.SignIn());
    EXPECT_EQ(ListedNames(client), QStringList("good.pdf"));
    EXPECT_EQ(std::remove(path.constData()), 0); // which Qt could not
}

TEST_F(FolderCloudTest, ADocumentThatBecameALinkIsNotFollowed)
{
    cloud.Put("document.pdf", "content");
    ASSERT_TRUE(client.SignIn());
    const QString id = client.Entry("document.pdf").id;
    cloud.Take("document.pdf");
    MakeLink(Local("secret", "secret"), cloud.PathOf("document.pdf"));
    EXPECT_TRUE(client.Download(id, folder.filePath("target.pdf"))->Fails());
    EXPECT_TRUE(client.Info(id)->Fails());
    EXPECT_TRUE(client.Preview(id, {100, 100})->Fails());
    EXPECT_TRUE(client.Remove(id)->Fails());
    EXPECT_EQ(ReadFile(folder.filePath("secret")), QByteArray("secret"));
    EXPECT_FALSE(QFile::exists(folder.filePath("target.pdf")));
}

TEST_F(FolderCloudTest, AnotherFolderInItsPlaceIsNotTouched)
{
    cloud.Put("document.pdf", "mine");
    ASSERT_TRUE(client.SignIn());
    const QString id = client.Entry("document.pdf").id;
    cloud.Withdraw();
    MakeFolder(cloud.Folder());
    cloud.Put("document.pdf", "somebody else's");

    EXPECT_TRUE(client.List()->Fails());
    EXPECT_TRUE(client.Info(id)->Fails());
    EXPECT_TRUE(client.Remove(id)->Fails());
    EXPECT_TRUE(client.Download(id, folder.filePath("target.pdf"))->Fails());
    EXPECT_TRUE(client.Upload(Local("document.pdf", "new"), id)->Fails());
    EXPECT_TRUE(client.Upload(Local("new.pdf", "new"))->Fails());
    EXPECT_TRUE(client.Quota()->Fails());
    EXPECT_TRUE(client.Preview(id, {100, 100})->Fails());
    EXPECT_EQ(cloud.Content(), QStringList("document.pdf"));
    EXPECT_EQ(cloud.Get("document.pdf"), QByteArray("somebody else's"));
    EXPECT_FALSE(QFile::exists(folder.filePath("target.pdf")));
    for (const auto& failure : client.failures) {
        EXPECT_THAT(failure.reason.toStdString(), HasSubstr("Another folder")) << qPrintable(failure.what);
    }
}

TEST_F(FolderCloudTest, AFolderThatWasRemovedAndMadeAgainIsAnotherOne)
{
    ASSERT_TRUE(client.SignIn());
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QDateTime made = QFileInfo(cloud.Folder()).birthTime();
        do { // within one tick of the file system's clock it could get the same inode and the same time
            RemoveFolder(cloud.Folder());
            MakeFolder(cloud.Folder());
        } while (QFileInfo(cloud.Folder()).birthTime() == made);
        EXPECT_TRUE(client.List()->Fails());
    }
    EXPECT_TRUE(client.SignIn()); // by which the user accepts it
    EXPECT_TRUE(client.List()->Succeeds());
}

TEST_F(FolderCloudTest, AFolderThatVanishesWhileItIsListedIsAnError)
{
    cloud.PutLarge("large.pdf", 60 * 1024 * 1024); // takes a moment to be hashed
    ASSERT_TRUE(client.SignIn());
    const auto list = client.List();
    ASSERT_TRUE(client.Quota()->Succeeds());
    ASSERT_FALSE(list->Came());
    cloud.Withdraw();
    EXPECT_TRUE(list->Fails());
}

TEST_F(FolderCloudTest, AFolderThatMayOnlyBeReadIsListedAndTakesNothing)
{
    cloud.Put("document.pdf", "content");
    const QString path = Local("new.pdf", "content");
    ASSERT_TRUE(client.SignIn());
    const WithoutWriting readOnly(cloud.Folder());
    const WithoutPrivileges nobody({QFileInfo(cloud.Folder()).path(), folder.path()});
    EXPECT_EQ(ListedNames(client), QStringList("document.pdf"));
    EXPECT_TRUE(client.Upload(path)->Fails());
    EXPECT_THAT(LastReason(), HasSubstr("Nothing can be written to"));
    EXPECT_TRUE(client.Remove(client.Entry("document.pdf").id)->Fails());
    EXPECT_THAT(LastReason(), HasSubstr("Permission denied"));
    EXPECT_EQ(cloud.Get("document.pdf"), QByteArray("content"));
}

TEST_F(FolderCloudTest, WithoutRoomForItsOwnFilesItIsStillListed)
{
    cloud.Put(".norlis-cloud", "a file in the place of the folder");
    cloud.Put("document.pdf", "content");
    ASSERT_TRUE(client.SignIn());
    EXPECT_EQ(client.Entry("document.pdf").md5Hash, Md5Of("content"));
    EXPECT_TRUE(client.Upload(Local("new.pdf", "content"))->Fails());
    EXPECT_TRUE(client.List()->Succeeds());
}

TEST_F(FolderCloudTest, APrivateFileStaysPrivateInTheCloudAndBack)
{
    const auto isPrivate = [](const QString& path) {
        return (QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther)) == 0;
    };
    const QString path = Local("private.pdf", "content");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(client.SignIn());
    ASSERT_TRUE(client.Upload(path)->Succeeds());
    EXPECT_TRUE(isPrivate(cloud.PathOf("private.pdf")));
    const QString id = client.Entry("private.pdf").id;
    ASSERT_TRUE(client.Upload(Local("public.pdf", "new content"), id)->Succeeds());
    EXPECT_TRUE(isPrivate(cloud.PathOf("private.pdf")));
    ASSERT_TRUE(client.Download(id, folder.filePath("target.pdf"))->Succeeds());
    EXPECT_TRUE(isPrivate(folder.filePath("target.pdf")));
}

TEST_F(FolderCloudTest, ADocumentFromFarAwayTimesHasNoTime)
{
    const QTemporaryDir memory("/dev/shm/norlis-XXXXXX"); // not every file system knows such times
    const QString path = memory.filePath("document.pdf");
    WriteFile(path, "content");
    const timespec times[] = {{20'000'000'000, 0}, {20'000'000'000, 0}}; // in the year 2603
    ASSERT_EQ(utimensat(AT_FDCWD, qPrintable(path), times, 0), 0);
    ASSERT_EQ(QFileInfo(path).lastModified().date().year(), 2603);
    auto settings = cloud.Settings();
    settings.serviceUrl = QUrl::fromLocalFile(memory.path());
    Client user(settings);
    ASSERT_TRUE(user.SignIn());
    EXPECT_EQ(user.Entry("document.pdf").modifiedAt, "");
    EXPECT_TRUE(user.Download(user.Entry("document.pdf").id, folder.filePath("target.pdf"))->Succeeds());
}

TEST_F(FolderCloudTest, AReadOnlyDriveIsCalledThat)
{
    cloud.Put("document.pdf", "content");
    const QByteArray mountPoint = QFile::encodeName(cloud.Folder());
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", MS_RDONLY, nullptr) != 0) {
        GTEST_SKIP() << "needs the permission to mount"; // nothing else keeps the owner of a folder from writing there
    }
    EXPECT_TRUE(client.SignIn());
    EXPECT_TRUE(client.Upload(Local("new.pdf", "content"))->Fails());
    EXPECT_EQ(umount2(mountPoint.constData(), MNT_DETACH), 0);
    EXPECT_THAT(LastReason(), HasSubstr("Read-only file system"));
}

TEST_F(FolderCloudTest, AFolderThatIsNotThereAtTheMomentIsUnavailable)
{
    cloud.Put("document.pdf", "content");
    ASSERT_TRUE(client.SignIn());
    const QString id = client.Entry("document.pdf").id;
    cloud.Withdraw();
    EXPECT_TRUE(client.List()->Fails());
    EXPECT_TRUE(client.Quota()->Fails());
    EXPECT_TRUE(client.Upload(Local("new.pdf", "content"))->Fails());
    EXPECT_TRUE(client.Download(id, folder.filePath("target.pdf"))->Fails());
    EXPECT_TRUE(client.Remove(id)->Fails());
    EXPECT_TRUE(client.Authorize()->Fails());
    ASSERT_EQ(client.failures.size(), 6U);
    for (const auto& failure : client.failures) {
        EXPECT_EQ(failure.kind, Social::OAuth2::FailureKind::Unavailable) << qPrintable(failure.what);
    }
}

TEST_F(FolderCloudTest, LeftoversOfACrashAreRemovedADayLater)
{
    MakeFolder(cloud.PathOf(".norlis-cloud"));
    cloud.Put(".norlis-cloud/.norlis-0123456789abcdef.part", "perhaps still being written");
    cloud.Put(".norlis-cloud/.norlis-fedcba9876543210.part", "given up");
    QFile old(cloud.PathOf(".norlis-cloud/.norlis-fedcba9876543210.part"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    old.close();
    ASSERT_TRUE(client.SignIn());
    EXPECT_EQ(cloud.Content(), QStringList(".norlis-cloud/.norlis-0123456789abcdef.part"));
    EXPECT_THAT(ListedNames(client), IsEmpty());
}

TEST_F(FolderCloudTest, WhatIsNoDocumentKeepsItsNameAgainstAnUpload)
{
    MakeFolder(cloud.PathOf("folder.pdf"));
    MakeLink("/nowhere", cloud.PathOf("link.pdf"));
    ASSERT_TRUE(client.SignIn());
    EXPECT_EQ(client.Upload(Local("folder.pdf", "content"))->Succeeds(), true);
    EXPECT_EQ(client.Upload(Local("link.pdf", "content"))->Succeeds(), true);
    EXPECT_EQ(ListedNames(client), QStringList({"folder (2).pdf", "link (2).pdf"}));
    EXPECT_EQ(QFile::symLinkTarget(cloud.PathOf("link.pdf")), "/nowhere");
}

TEST_F(FolderCloudTest, TransfersHoldNeitherListsNorQuotaUp)
{
    WriteSparseFile(folder.filePath("large.pdf"), 512 * 1024 * 1024);
    cloud.Put("document.pdf", "content");
    ASSERT_TRUE(client.SignIn());
    std::vector<AnswerPtr<Social::NorlisCloudSharingResult>> uploads;
    for (int count = 0; count < 6; ++count) {
        uploads.push_back(client.Upload(folder.filePath("large.pdf")));
    }
    ASSERT_TRUE(WaitUntil([&] { return uploads[0]->percents.size() > 1; }));
    EXPECT_TRUE(client.List()->Succeeds());
    EXPECT_TRUE(client.Quota()->Succeeds());
    for (const auto& upload : uploads) {
        EXPECT_FALSE(upload->Came());
        client.Cancel(upload->operation);
    }
}

TEST_F(FolderCloudTest, AskingForManyUnknownDocumentsDoesNotReadTheFolderEachTime)
{
    for (int number = 0; number < 5000; ++number) {
        cloud.Put(QString::number(number) + ".pdf", "content");
    }
    ASSERT_TRUE(client.SignIn());
    ASSERT_TRUE(client.Quota()->Succeeds());
    const auto changed = QFileInfo(cloud.Folder()).lastModified();
    ASSERT_TRUE(WaitUntil([&] { return changed.msecsTo(QDateTime::currentDateTime()) > 100; }));
    std::vector<AnswerPtr<QPixmap>> previews;
    for (int number = 0; number < 5000; ++number) {
        previews.push_back(client.Preview("unknown" + QString::number(number), {100, 100}));
    }
    for (const auto& preview : previews) {
        EXPECT_TRUE(preview->Fails());
    }
    cloud.Put("late.pdf", "content"); // which is found all the same
    Client other(cloud.Settings());
    ASSERT_TRUE(other.SignIn());
    EXPECT_TRUE(client.Info(other.Entry("late.pdf").id)->Succeeds());
}

} // namespace Norlis::Test
