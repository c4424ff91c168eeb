// Where the optional files and the sample folder are found: the program's folder first, then the XDG data
// folders in their order, the first that holds the name winning.

#include "kernel/DataFolders.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Sets an environment variable for the lifetime of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QString& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};
} // namespace

class TestDataFolders : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString folder(const QString& name) const { return m_root.filePath(name); }

private slots:
    void init()
    {
        QDir(m_root.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_root.path()));
    }

    void firstFolderHoldingTheNameWins_data()
    {
        QTest::addColumn<QStringList>("holders"); // the folders (of program, home, system) that hold the name
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        const QString cursor = QStringLiteral("HAND-M.CUR");
        const QString skin = QStringLiteral("x/o.cjs");
        QTest::newRow("beside the program")
            << QStringList{QStringLiteral("program")} << cursor << QStringLiteral("program");
        QTest::newRow("the program's copy before the user's")
            << QStringList{QStringLiteral("program"), QStringLiteral("home")} << cursor << QStringLiteral("program");
        QTest::newRow("the user's before the system's")
            << QStringList{QStringLiteral("home"), QStringLiteral("system")} << skin << QStringLiteral("home");
        QTest::newRow("only the system's") << QStringList{QStringLiteral("system")} << skin << QStringLiteral("system");
        QTest::newRow("a folder") << QStringList{QStringLiteral("system")} << QStringLiteral("Samples/")
                                  << QStringLiteral("system");
        // Absent everywhere: the program's folder, where the caller's existence test then finds nothing.
        QTest::newRow("nowhere") << QStringList() << cursor << QStringLiteral("program");
    }
    void firstFolderHoldingTheNameWins()
    {
        QFETCH(QStringList, holders);
        QFETCH(QString, name);
        QFETCH(QString, found);
        const QStringList order{QStringLiteral("program"), QStringLiteral("home"), QStringLiteral("system")};
        for (const QString& holder : holders) {
            if (name.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(folder(holder) + QLatin1Char('/') + name));
            else
                writeFile(folder(holder) + QLatin1Char('/') + name, "x");
        }
        QStringList folders;
        for (const QString& each : order)
            folders << folder(each);
        const QString located = DataFolders(folders).locate(name);
        QCOMPARE(QDir::cleanPath(located), QDir::cleanPath(folder(found) + QLatin1Char('/') + name));
    }

    // The running program's order: its own folder, the user's data folder, each system data folder, and
    // last the share folder of the prefix it is installed under.
    void programFoldersFollowTheXdgVariables()
    {
        const ScopedVariable home("XDG_DATA_HOME", folder(QStringLiteral("home")));
        const ScopedVariable dirs("XDG_DATA_DIRS", folder(QStringLiteral("local")) + QLatin1Char(':') +
                                                       folder(QStringLiteral("system")));
        const QStringList folders = DataFolders::forProgram(folder(QStringLiteral("prefix/bin"))).folders();

        const QStringList expected{folder(QStringLiteral("prefix/bin")), folder(QStringLiteral("home/quarrow")),
                                   folder(QStringLiteral("local/quarrow")), folder(QStringLiteral("system/quarrow")),
                                   folder(QStringLiteral("prefix/share/quarrow"))};
        QCOMPARE(folders, expected);
    }
};

QTEST_GUILESS_MAIN(TestDataFolders)
#include "tst_DataFolders.moc"
