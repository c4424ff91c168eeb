/*
 * Checks plainText(), which reads a regular-expression pattern and gives back the one text it
 * matches, or no value when the pattern holds anything more. The rows come through two helpers,
 * and readsPatterns compares only whether a value came back and, when one did, its text.
 */
#include "regex/PlainText.h"

#include <QTest>

// Which patterns match one text and nothing else: a pattern read wrongly as plain text would lose or add rows (its
// matches would be taken for the occurrences of a text), so every construct beyond a character, \Q...\E and an
// escaped sign gives none.
class TestPlainText : public QObject {
    Q_OBJECT
private slots:
    void readsPatterns_data();
    void readsPatterns();
};

void TestPlainText::readsPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");

    // A row holds the exact text plainText must return; none leaves the text empty, and
    // readsPatterns never looks at it.
    const auto row = [](const char* name, const QString& pattern, const QString& text) {
        QTest::newRow(name) << pattern << text << true;
    };
    const auto none = [](const char* name, const QString& pattern) {
        QTest::newRow(name) << pattern << QString() << false;
    };
    row("word", QStringLiteral("invoice"), QStringLiteral("invoice"));
    row("spaces, signs and other letters", QStringLiteral("a b,c;\u00e9#\u4e2d"),
        QStringLiteral("a b,c;\u00e9#\u4e2d"));
    row("as -F writes it", QStringLiteral("\\Qa.b*c\\E"), QStringLiteral("a.b*c"));
    // Traced: \Qa\E gives a, the escaped backslash gives one backslash, the bare E gives E, and
    // \Qb\E gives b, so the text is a\Eb.
    row("-F text holding \\E", QStringLiteral("\\Qa\\E\\\\E\\Qb\\E"), QStringLiteral("a\\Eb"));
    // An unclosed \Q quotes the rest of the pattern, so the parenthesis is literal.
    row("\\Q to the end", QStringLiteral("x\\Q(y"), QStringLiteral("x(y"));
    row("escaped signs", QStringLiteral("1\\.5\\$\\ \\\\"), QStringLiteral("1.5$ \\"));
    // A \E with no open quote adds nothing.
    row("a \\E alone", QStringLiteral("ab\\E"), QStringLiteral("ab"));
    row("line feed", QStringLiteral("a\nb"), QStringLiteral("a\nb"));
    // Both match only the empty text, which plainText reports as no value.
    none("empty", QString());
    none("empty quote", QStringLiteral("\\Q\\E"));
    none("quantifier", QStringLiteral("ab+"));
    // A quantifier after a quote or an escaped sign would repeat its last character, so these are
    // refused too.
    none("quantifier after a quote", QStringLiteral("\\Qab\\E{2}"));
    none("quantifier after an escaped sign", QStringLiteral("a\\.?"));
    none("class", QStringLiteral("[ab]"));
    none("dot", QStringLiteral("a.b"));
    none("alternation", QStringLiteral("a|b"));
    none("anchors", QStringLiteral("^ab$"));
    none("group", QStringLiteral("(ab)"));
    none("inline option", QStringLiteral("(?i)ab"));
    none("escape of a class", QStringLiteral("a\\w"));
    none("escape of a code point", QStringLiteral("\\x41"));
    none("word edge", QStringLiteral("\\bab"));
    none("start of a search", QStringLiteral("\\Gab"));
    none("back-reference", QStringLiteral("a\\1"));
    none("trailing backslash", QStringLiteral("ab\\"));
    none("verb", QStringLiteral("(*COMMIT)ab"));
    none("brace", QStringLiteral("a{b}"));
}

void TestPlainText::readsPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, plain);
    const std::optional<QString> read = plainText(pattern);
    QCOMPARE(read.has_value(), plain);
    // The value is read only when one is expected; has_value was compared just before.
    if (plain)
        QCOMPARE(*read, text);
}

QTEST_GUILESS_MAIN(TestPlainText)
#include "tst_PlainText.moc"
