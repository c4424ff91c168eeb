// The common error report: its exact text, how it is shown, and the numbered steps that carry it.

#include "desktop/MessageBoxErrorReport.h"
#include "kernel/ErrorReport.h"
#include "kernel/Steps.h"
#include "support/Fakes.h"

#include <QTest>
#include <stdexcept>

class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void textIsExactToTheByte()
    {
        // The location ends in its own space, so the line number follows it directly.
        const QString text =
            errorReportText(QStringLiteral("File not found"), QStringLiteral("in Halvex2021/08/31.Form1.Form_Load "),
                            104, QStringLiteral("help@example.org"));
        // Description and location are joined by CR LF, and two bare CRs come before the closing
        // request.
        QCOMPARE(text, QStringLiteral("File not found\r\nin Halvex2021/08/31.Form1.Form_Load at line 104\r\r"
                                      "Please email screenshot of this message to help@example.org"));
    }

    void messageBoxHasCaptionIconAndOkOnly()
    {
        FakeDialogs dialogs;
        FakeSettingsStore settings;
        MessageBoxErrorReport report(dialogs, settings);
        // locationText turns the bare handler name into the same "in ... " form that is passed by
        // hand above, ending in a space.
        report.report(QStringLiteral("Boom"), locationText(QStringLiteral("Form1.PushButton8_Click")), 100);

        QCOMPARE(dialogs.messages.size(), 1);
        const ShownMessage& shown = dialogs.messages.first();
        QCOMPARE(shown.caption, QStringLiteral("Application Error"));
        QCOMPARE(shown.icon, MessageIcon::Warning);
        QCOMPARE(shown.buttons, MessageButtons::Ok);
        QCOMPARE(shown.text, QStringLiteral("Boom\r\nin Halvex2021/08/31.Form1.PushButton8_Click at line 100\r\r"
                                            "Please email screenshot of this message to support@quarrow.example"));
        // The support address may only be read from the settings, never written back as a default.
        QVERIFY2(settings.writes.isEmpty(), "showing a report must not create the support-address setting");
    }

    void supportAddressComesFromTheSetting()
    {
        FakeDialogs dialogs;
        FakeSettingsStore settings;
        // The setting's key is "SupportAddress"; when present, it replaces the fallback address.
        settings.values[QStringLiteral("SupportAddress")] = QStringLiteral("desk@example.net");
        MessageBoxErrorReport report(dialogs, settings);
        report.report(QStringLiteral("x"), QStringLiteral("in here "), 102);
        QVERIFY(dialogs.messages.first().text.endsWith(QStringLiteral("to desk@example.net")));
    }

    void everyFailingStepIsReportedWithItsNumberAndTheOperationGoesOn()
    {
        RecordingErrorReport errors;
        // Each call runs its body, catches what it throws, reports it under that step's number and
        // the shared location, and returns, so the following steps still run.
        Steps step(errors, locationText(QStringLiteral("Form1.PushButton5_Click")));
        QStringList ran;
        step(100, [&] { ran << QStringLiteral("100"); });
        step(102, [&] { throw PlatformError(QStringLiteral("first")); });
        step(104, [&] { throw std::runtime_error("second"); });
        step(106, [&] { ran << QStringLiteral("106"); });
        step(108, [&] { throw PlatformError(QStringLiteral("third")); });
        // A std::bad_alloc is reported as "Out of memory", while the other exceptions give their
        // own message as the description.
        step(110, [&] { throw std::bad_alloc(); });
        step(112, [&] { ran << QStringLiteral("112"); });

        QCOMPARE(ran, (QStringList{QStringLiteral("100"), QStringLiteral("106"), QStringLiteral("112")}));
        QCOMPARE(errors.reports.size(), 4);
        const QList<int> lines{102, 104, 108, 110};
        const QStringList descriptions{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                                       QStringLiteral("Out of memory")};
        // Only failing steps are reported, in the order they ran, each with the location given to
        // Steps.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(errors.reports[i].line, lines[i]);
            QCOMPARE(errors.reports[i].description, descriptions[i]);
            QCOMPARE(errors.reports[i].location, QStringLiteral("in Halvex2021/08/31.Form1.PushButton5_Click "));
        }
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_ErrorReport.moc"
