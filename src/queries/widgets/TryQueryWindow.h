#pragma once
// The "Try Query" window: a pattern, a text to try it on (a listed file, read as a run reads it, or text typed
// or pasted in), every match highlighted as the user types, the groups of the selected match, the count and
// the time the search took, the engine's rejection with its place marked in the pattern, and "Add to queries".
// Each keystroke starts a new trial on the runner's thread and stops the one before; the window never waits.
// A pattern briefly invalid while it is typed moves nothing: its message has a place of its own, and the
// last valid pattern's highlights stay until the pattern is valid again. F3 and Shift+F3 move by one match
// on every press, held down too, and the window says which match of how many is selected; a template shows
// the row it makes of that match.
// The trials themselves are QueryTrial's; this class only shows them.

#include "queries/QueryTrial.h"

#include <functional>
#include <QWidget>

class IndexedRowList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QueryTrialRunner;

class TryQueryWindow final : public QWidget {
    Q_OBJECT
public:
    // files: the file list the text may be chosen from; queries and storeRegexList: where "Add to queries"
    // appends the pattern and how the list is then stored.
    TryQueryWindow(IndexedRowList& files, IndexedRowList& queries, std::function<void()> storeRegexList,
                   QWidget* parent = nullptr);
    ~TryQueryWindow() override;

    // Shows the window with this pattern and the template its query has; the text is the file list's selected
    // file if it has one.
    void open(const QString& pattern, const QString& rowTemplate = {});
    // Whether a file is read inside archives and documents (see TrialSubject::readInside), asked at each trial.
    void setReadInside(std::function<bool()> readInside) { m_readInside = std::move(readInside); }

    // The newest outcome shown, and the index of the selected match in it (-1 for none).
    const TrialOutcome& outcome() const { return m_outcome; }
    qsizetype selectedMatch() const { return m_selected; }
    // True while a trial goes whose outcome is not shown yet.
    bool searching() const;

    // What the view shows for a file's text: the same code units, but those a text view would take as a line
    // break of its own ("\r", U+2029) or drop shown as visible marks, so that a place in the view is the same
    // place in the text.
    static QString viewText(const QString& text);

signals:
    // An outcome has been shown (tests and the benchmark wait for it).
    void outcomeShown();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void createControls();
    void fillSources();
    void sourceChosen();
    void startTrial();
    void showOutcome(const TrialOutcome& outcome);
    void showStatus();
    void selectMatch(qsizetype index, bool moveCursor);
    void showHighlights();
    void showGroups();
    void showPosition();
    void showTemplateRow();
    void moveToMatch(int step);
    void addToQueries();
    QString searchedText() const;
    bool typedSource() const;

    IndexedRowList& m_files;
    IndexedRowList& m_queries;
    std::function<void()> m_storeRegexList;
    QueryTrialRunner* m_runner;
    std::function<bool()> m_readInside;

    QLineEdit* m_pattern = nullptr;
    QLineEdit* m_template = nullptr;
    QLabel* m_mark = nullptr;
    QLabel* m_templateRow = nullptr;
    QLabel* m_position = nullptr;
    QComboBox* m_source = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_groups = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;

    TrialOutcome m_outcome;
    qsizetype m_selected = -1;
    QString m_typedText;        // the typed text, kept while a file is shown
    QString m_shownPath;        // the file whose text the view shows, once it has come
    bool m_shownInside = false; // whether that text was read inside archives and documents
    QString m_shownText;        // that text as read (the view shows viewText() of it)
    bool m_shownTextCut = false;
    bool m_showingOutcome = false; // the view's changes come from the window, not the user
};
