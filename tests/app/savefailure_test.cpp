/*
 * Checks that a failed save from the main form reports one error and leaves the file on disk
 * exactly as it was. SetUp mounts a 64 KiB tmpfs inside a temporary directory and writes Original
 * there, or skips the test when mounting is refused. One test fills the disk and the other
 * remounts it read-only before saving. TearDown clears the form hooks and detaches the mount.
 */
#include "mainform.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/mount.h>

namespace {

const std::string Original = "<?xml version=\"1.0\"?>\r\n<Chart>\r\n <Area Name=\"A\"/>\r\n</Chart>\r\n";

// A small filesystem of the test's own, so a save can meet a full or read-only disk.
class SaveOnSmallDisk : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString mountPoint;
    bool mounted = false;
    std::vector<QString> errors;

    void SetUp() override
    {
        TMainForm::TestHooks().ErrorBox = [this](const QString&, const QString& text) { errors.push_back(text); };
        mountPoint = dir.filePath("disk");
        QDir().mkpath(mountPoint);
        // Mounting usually needs privileges. mounted records success, so TearDown unmounts only
        // what was mounted.
        mounted = ::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted)
            GTEST_SKIP() << "mounting a small tmpfs is not allowed here (" << std::strerror(errno)
                         << "): the full-disk and read-only save tests are skipped";
        std::ofstream(Path().toStdString(), std::ios::binary) << Original;
    }
    void TearDown() override
    {
        TMainForm::TestHooks() = {};
        if (mounted)
            ::umount2(mountPoint.toLocal8Bit().constData(), MNT_DETACH);
    }
    QString Path() const { return mountPoint + "/chart.xml"; }
    std::string Read() const
    {
        QFile file(Path());
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    }
};

TEST_F(SaveOnSmallDisk, FullDiskLeavesTheOldFileWhole)
{
    TMainForm form({Path()});
    // A comment of 200,000 characters cannot fit in the 64 KiB filesystem.
    form.XMLMemo()->appendPlainText(QString("<!-- %1 -->").arg(QString(200000, 'x')));
    form.Button("SaveToolButton")->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("Stream write error: No space left on device")) << errors[0].toStdString();
    EXPECT_EQ(Read(), Original);
    // Hidden files are listed too, so a temporary file left behind by the save would fail this
    // check.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList{"chart.xml"});
}

TEST_F(SaveOnSmallDisk, ReadOnlyDiskNamesTheFileAndTheReason)
{
    TMainForm form({Path()});
    form.XMLMemo()->appendPlainText("<!-- edit -->");
    // The disk is made read-only only after the form has loaded the file.
    ASSERT_EQ(::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    form.Button("SaveToolButton")->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot create file \"" + Path() + "\". Read-only file system.");
    EXPECT_EQ(Read(), Original);
}

} // namespace
