// Files opened within the folder of the file before give what opening them by their whole path gives: the same
// file, or the same failure, whatever the folders in between and whatever changed since.

#include "io/FolderHandles.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// What an open gave: the file (device and inode) or the error.
QString outcome(int fd)
{
    if (fd < 0)
        return u"error "_s + QString::number(errno);
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    return known ? u"file %1:%2"_s.arg(info.st_dev).arg(info.st_ino) : u"no stat"_s;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestFolderHandles : public QObject {
    Q_OBJECT

private slots:
    void sameFilesAsByPath();
    void changesBetweenOpensAreSeen();
};

void TestFolderHandles::sameFilesAsByPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(QDir(root).mkpath(u"a/b"_s) && QDir(root).mkpath(u"c"_s));
    for (const QString& file : {u"a/1"_s, u"a/2"_s, u"a/b/1"_s, u"c/1"_s})
        QVERIFY(writeFile(root + u'/' + file, file.toUtf8()));
    QVERIFY(QFile::link(root + u"/a"_s, root + u"/link"_s));
    QVERIFY(QDir::setCurrent(root + u"/c"_s));
    // Files of one folder after another, several of each (the first of a folder may open by path), back again,
    // through a link, with "..", missing ones, a folder, a path ending in "/", a bare name (the working folder's),
    // the root's.
    const QStringList paths{root + u"/a/1"_s,
                            root + u"/a/2"_s,
                            root + u"/a/none"_s,
                            root + u"/a/b"_s,
                            root + u"/a/1/"_s,
                            root + u"/a/b/1"_s,
                            root + u"/a/b/1"_s,
                            root + u"/a/1"_s,
                            root + u"/link/2"_s,
                            root + u"/link/1"_s,
                            root + u"/a/b/../2"_s,
                            root + u"/a/b/../1"_s,
                            root + u"/none/1"_s,
                            root + u"/none/2"_s,
                            u"1"_s,
                            u"/etc"_s,
                            u"/tmp"_s,
                            root + u"/c/1"_s,
                            root + u"//a//2"_s,
                            root + u"//a//1"_s};
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    QStringList byPath;
    for (const QString& path : paths)
        byPath << outcome(::open(QFile::encodeName(path).constData(), flags));
    QStringList byFolder;
    {
        const FolderHandles handles;
        for (const QString& path : paths)
            byFolder << outcome(FolderHandles::open(QFile::encodeName(path), flags));
    }
    QCOMPARE(byFolder, byPath);
    QVERIFY(byPath[0] != byPath[1] && byPath[1] == byPath[8] && byPath[1] == byPath[10] && byPath[0] == byPath[19]);
    QCOMPARE(byPath[2], u"error %1"_s.arg(ENOENT));
    // Without a holder on this thread, the open is by path.
    QCOMPARE(outcome(FolderHandles::open(QFile::encodeName(paths[2]), flags)), byPath[2]);
}

void TestFolderHandles::changesBetweenOpensAreSeen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + u"/f"_s;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + u"/1"_s, "1") && writeFile(folder + u"/2"_s, "2"));
    const QByteArray second = QFile::encodeName(folder + u"/2"_s);
    const FolderHandles handles;
    QVERIFY(outcome(FolderHandles::open(QFile::encodeName(folder + u"/1"_s), O_RDONLY)).startsWith(u"file"_s));
    // A file made after the folder's handle opens, and one gone since: as the folder is now.
    QVERIFY(writeFile(folder + u"/3"_s, "3"));
    QVERIFY(outcome(FolderHandles::open(QFile::encodeName(folder + u"/3"_s), O_RDONLY)).startsWith(u"file"_s));
    QVERIFY(QFile::remove(folder + u"/2"_s));
    QCOMPARE(outcome(FolderHandles::open(second, O_RDONLY)), u"error %1"_s.arg(ENOENT));
    // The folder itself gone: what the path gives.
    QVERIFY(QDir(folder).removeRecursively());
    QCOMPARE(outcome(FolderHandles::open(QFile::encodeName(folder + u"/1"_s), O_RDONLY)), u"error %1"_s.arg(ENOENT));
}

QTEST_GUILESS_MAIN(TestFolderHandles)
#include "tst_FolderHandles.moc"
