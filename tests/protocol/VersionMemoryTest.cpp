#include <protocol/service/VersionMemory.h>
#include <testkit/contract/Printing.h>
#include <tests/support/Files.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>

namespace Norlis::Social {

using Test::ReadFile;
using Test::WriteFile;

class VersionMemoryTest : public testing::Test {
protected:
    QString VersionOf(VersionMemory& memory, const QString& document, const QString& name) const
    {
        const auto found = memory.Find(document, folder.filePath(name));
        return found ? found->version : "none";
    }

    QTemporaryDir folder;
    const QString file = folder.filePath("data/versions.jsonl");
};

TEST_F(VersionMemoryTest, RemembersEachCopyOfADocument)
{
    VersionMemory memory(file);
    memory.Remember("7", folder.filePath("a.pdf"), {"1", "hash 1"});
    memory.Remember("7", folder.filePath("b.pdf"), {"2", "hash 2"});
    memory.Remember("8", folder.filePath("a.pdf"), {"3", "hash 3"});
    for (auto* const each : {&memory, std::make_unique<VersionMemory>(file).release()}) {
        EXPECT_EQ(VersionOf(*each, "7", "a.pdf"), "1");
        EXPECT_EQ(VersionOf(*each, "7", "b.pdf"), "2");
        EXPECT_EQ(VersionOf(*each, "8", "a.pdf"), "3");
        EXPECT_EQ(VersionOf(*each, "8", "b.pdf"), "none");
        if (each != &memory) {
            delete each;
        }
    }
}

TEST_F(VersionMemoryTest, KnowsACopyByWhateverPathLeadsToIt)
{
    VersionMemory memory(file);
    Norlis::Test::MakeFolder(folder.filePath("real"));
    ASSERT_TRUE(QFile::link(folder.filePath("real"), folder.filePath("link")));
    memory.Remember("7", folder.filePath("link/a.pdf"), {"1", {}});
    EXPECT_EQ(VersionOf(memory, "7", "real/a.pdf"), "1");
    EXPECT_EQ(VersionOf(memory, "7", "real/../real/a.pdf"), "1");
}

TEST_F(VersionMemoryTest, ForgetsWhatHasMovedOrGone)
{
    VersionMemory memory(file);
    memory.Remember("7", folder.filePath("a.pdf"), {"1", {}});
    memory.Move("7", folder.filePath("a.pdf"), folder.filePath("b.pdf"));
    memory.Move("8", folder.filePath("a.pdf"), folder.filePath("c.pdf"));
    VersionMemory again(file);
    EXPECT_EQ(VersionOf(again, "7", "a.pdf"), "none");
    EXPECT_EQ(VersionOf(again, "7", "b.pdf"), "1");
    EXPECT_EQ(VersionOf(again, "8", "c.pdf"), "none");
    again.Forget("7");
    EXPECT_EQ(VersionOf(memory, "7", "b.pdf"), "none");
}

TEST_F(VersionMemoryTest, SeesWhatAnotherProgramAdds)
{
    VersionMemory ours(file);
    VersionMemory theirs(file);
    ours.Remember("7", folder.filePath("a.pdf"), {"1", {}});
    EXPECT_EQ(VersionOf(theirs, "7", "a.pdf"), "1");
    theirs.Remember("7", folder.filePath("a.pdf"), {"2", {}});
    EXPECT_EQ(VersionOf(ours, "7", "a.pdf"), "2");
}

TEST_F(VersionMemoryTest, StaysSmallWhileTwoProgramsUseIt)
{
    VersionMemory ours(file);
    VersionMemory theirs(file);
    for (int version = 0; version < 3'000; ++version) {
        VersionMemory& writer = version % 2 == 0 ? ours : theirs;
        writer.Remember("7", folder.filePath("a.pdf"), {QString::number(version), {}});
    }
    EXPECT_EQ(VersionOf(ours, "7", "a.pdf"), "2999");
    EXPECT_EQ(VersionOf(theirs, "7", "a.pdf"), "2999");
    EXPECT_LT(ReadFile(file)->count('\n'), 2'000);
}

TEST_F(VersionMemoryTest, AVersionHasTheHashThatWasReadLast)
{
    VersionMemory memory(file);
    const auto isFirst = [](const QString& version) { return version == "1"; };
    memory.Remember("7", folder.filePath("a.pdf"), {"1", "old"});
    EXPECT_EQ(memory.HashOf("7", isFirst), "old");
    memory.Remember("7", folder.filePath("b.pdf"), {"1", "new"});
    EXPECT_EQ(memory.HashOf("7", isFirst), "new");
    EXPECT_EQ(memory.HashOf("8", isFirst), QString());
    EXPECT_EQ(memory.HashOf("7", [](const QString&) { return false; }), QString());
}

TEST_F(VersionMemoryTest, IgnoresLinesThatCannotBeRead)
{
    Norlis::Test::MakeFolder(folder.filePath("data"));
    WriteFile(file, "{}\nnot JSON\n[1,2,3]\n[\"7\",\"" + folder.filePath("a.pdf").toUtf8() + "\",\"1\",\"\"]\n[\"7\"");
    VersionMemory memory(file);
    EXPECT_EQ(VersionOf(memory, "7", "a.pdf"), "1");
    memory.Remember("7", folder.filePath("b.pdf"), {"2", {}});
    VersionMemory again(file);
    EXPECT_EQ(VersionOf(again, "7", "b.pdf"), "2");
}

TEST_F(VersionMemoryTest, DoesNotWaitForAProgramThatHasStopped)
{
    VersionMemory memory(file);
    memory.Remember("7", folder.filePath("a.pdf"), {"1", {}});
    QFile theirs(file);
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    ASSERT_EQ(flock(theirs.handle(), LOCK_EX), 0);
    memory.Remember("7", folder.filePath("b.pdf"), {"2", {}});
    VersionMemory again(file);
    EXPECT_EQ(VersionOf(again, "7", "b.pdf"), "2");
}

TEST_F(VersionMemoryTest, RemembersForItsOwnLifetimeWhereNothingCanBeWritten)
{
    for (const QString& nowhere : {QString(), QStringLiteral("/proc/nothing/versions.jsonl")}) {
        VersionMemory memory(nowhere);
        memory.Remember("7", folder.filePath("a.pdf"), {"1", {}});
        memory.Remember("7", folder.filePath("b.pdf"), {"2", {}});
        EXPECT_EQ(VersionOf(memory, "7", "a.pdf"), "1");
        EXPECT_EQ(VersionOf(memory, "7", "b.pdf"), "2");
    }
}

TEST(MemoryFileTest, EachServiceAndUserHasAFileOfItsOwn)
{
    OAuth2::AuthInfo authInfo;
    authInfo.serviceUrl = QUrl("https://a@cloud.example/dav/");
    EXPECT_EQ(MemoryFile("versions", authInfo), QString());
    authInfo.dataFolder = "/data";
    const QString first = MemoryFile("versions", authInfo);
    EXPECT_TRUE(first.startsWith("/data/versions-"));
    authInfo.userName = "b";
    EXPECT_NE(MemoryFile("versions", authInfo), first);
    authInfo.userName = "a";
    EXPECT_EQ(MemoryFile("versions", authInfo), first);
    authInfo.serviceUrl = QUrl("https://a:secret@cloud.example/dav");
    EXPECT_EQ(MemoryFile("versions", authInfo), first);
}

} // namespace Norlis::Social
