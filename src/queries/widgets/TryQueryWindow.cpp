/*
 * Lets the user try a pattern on typed text or on one file of the file list, and add it with a
 * result template to the query list. Each change of pattern, text or source calls startTrial,
 * which hands a TrialSubject to the QueryTrialRunner; its finished signal brings a TrialOutcome to
 * showOutcome, which keeps it in m_outcome and puts a newly chosen file's text in the view.
 * selectMatch then drives the highlights, group table, position and template row from m_outcome
 * and m_selected. m_showingOutcome is set while the window itself changes the text or cursor, so
 * those changes neither start a trial nor reselect a match.
 */
#include "queries/widgets/TryQueryWindow.h"

#include "extract/CompiledQueries.h"
#include "kernel/PlatformError.h"
#include "lists/IndexedRowList.h"
#include "queries/QueryTrialRunner.h"
#include "rows/RowTemplate.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The files offered as texts: a list of a million files would make the box useless and slow to fill; the
// file list's selected file is offered whatever its place.
constexpr int kFilesOffered = 2000;
// Matches highlighted around the part of the text in view, at most.
constexpr size_t kHighlightedAtOnce = 5000;
// Characters either side of the part in view whose matches are highlighted too, so that scrolling by a line
// shows them at once.
constexpr qsizetype kHighlightMargin = 256;
// A trial still going after this long says so.
constexpr int kSearchingShownAfterMs = 250;
// The longest group text shown in the table.
constexpr qsizetype kGroupTextShown = 300;

// Always item 0 of the source box and the only one without data; typedSource relies on that place.
const QString kTypedSource = QStringLiteral("Text typed or pasted below");

QTextEdit::ExtraSelection highlight(QTextDocument* document, qsizetype start, qsizetype length,
                                    const QColor& background, bool underline = false)
{
    QTextEdit::ExtraSelection selection;
    // characterCount counts the document's closing paragraph separator, so last is the furthest
    // cursor position. Both ends are clamped to it, so a range past the shown text is shortened or
    // emptied, never placed out of range: with "abc" shown, last is 3, and a range starting at 2
    // of length 5 marks 2 to 3.
    const int last = document->characterCount() - 1;
    selection.cursor = QTextCursor(document);
    selection.cursor.setPosition(static_cast<int>(std::min<qsizetype>(start, last)));
    selection.cursor.setPosition(static_cast<int>(std::min<qsizetype>(start + length, last)), QTextCursor::KeepAnchor);
    selection.format.setBackground(background);
    // Dark text on the light marks, whatever the theme's text colour.
    selection.format.setForeground(QColor(Qt::black));
    if (underline) {
        selection.format.setFontUnderline(true);
        selection.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    }
    return selection;
}
} // namespace

TryQueryWindow::TryQueryWindow(IndexedRowList& files, IndexedRowList& queries, std::function<void()> storeRegexList,
                               QWidget* parent)
    : QWidget(parent)
    , m_files(files)
    , m_queries(queries)
    , m_storeRegexList(std::move(storeRegexList))
    , m_runner(new QueryTrialRunner(this))
{
    setObjectName(QStringLiteral("TryQueryWindow"));
    setWindowTitle(QStringLiteral("Try Query"));
    createControls();
    connect(m_runner, &QueryTrialRunner::finished, this, &TryQueryWindow::showOutcome);
    // The file list may change while the window is open; the box follows once the change is over.
    const auto refill = [this] {
        if (isVisible())
            QTimer::singleShot(0, this, &TryQueryWindow::fillSources);
    };
    connect(&m_files, &QAbstractItemModel::rowsInserted, this, refill);
    connect(&m_files, &QAbstractItemModel::rowsRemoved, this, refill);
    connect(&m_files, &QAbstractItemModel::modelReset, this, refill);
    connect(&m_files, &QAbstractItemModel::dataChanged, this, refill);
}

TryQueryWindow::~TryQueryWindow() = default;

void TryQueryWindow::createControls()
{
    resize(820, 600);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);

    auto* patternRow = new QHBoxLayout;
    auto* patternLabel = new QLabel(QStringLiteral("&Pattern:"), this);
    m_pattern = new QLineEdit(this);
    m_pattern->setObjectName(QStringLiteral("TryPattern"));
    m_pattern->setFont(fixed);
    m_pattern->setClearButtonEnabled(true);
    patternLabel->setBuddy(m_pattern);
    patternRow->addWidget(patternLabel);
    patternRow->addWidget(m_pattern, 1);
    // The result template the query gets when it is added (the query list's "Result Template...").
    auto* templateLabel = new QLabel(QStringLiteral("Te&mplate:"), this);
    m_template = new QLineEdit(this);
    m_template->setObjectName(QStringLiteral("TryTemplate"));
    m_template->setFont(fixed);
    m_template->setPlaceholderText(QStringLiteral("$1, ${name}... (empty: the match)"));
    templateLabel->setBuddy(m_template);
    patternRow->addWidget(templateLabel);
    patternRow->addWidget(m_template);
    layout->addLayout(patternRow);

    // The row the template makes of the selected match.
    m_templateRow = new QLabel(this);
    m_templateRow->setObjectName(QStringLiteral("TryTemplateRow"));
    m_templateRow->setFont(fixed);
    m_templateRow->setTextFormat(Qt::PlainText);
    m_templateRow->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_templateRow);

    // Where the engine stopped reading a rejected pattern: the pattern with a caret under that place.
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("TryMark"));
    m_mark->setFont(fixed);
    m_mark->setTextFormat(Qt::PlainText);
    m_mark->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_mark->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its two lines keep their place when it is hidden: the text below does not jump while a pattern is typed.
    m_mark->setFixedHeight(2 * QFontMetrics(fixed).lineSpacing() + 4);
    QSizePolicy keepPlace = m_mark->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_mark->setSizePolicy(keepPlace);
    m_mark->hide();
    layout->addWidget(m_mark);

    auto* sourceRow = new QHBoxLayout;
    auto* sourceLabel = new QLabel(QStringLiteral("&Text:"), this);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("TrySource"));
    m_source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_source->setMinimumContentsLength(40);
    sourceLabel->setBuddy(m_source);
    sourceRow->addWidget(sourceLabel);
    sourceRow->addWidget(m_source, 1);
    layout->addLayout(sourceRow);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("TryText"));
    m_text->setFont(fixed);
    m_text->setPlaceholderText(QStringLiteral("Type or paste a text to try the pattern on."));
    layout->addWidget(m_text, 3);

    auto* statusRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("TryStatus"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines always: a longer message does not shrink the text above.
    m_status->setFixedHeight(2 * m_status->fontMetrics().lineSpacing() + 4);
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("TryPosition"));
    m_previous = new QPushButton(QStringLiteral("Pre&vious Match"), this);
    m_previous->setObjectName(QStringLiteral("TryPrevious"));
    m_previous->setToolTip(QStringLiteral("Shift+F3"));
    m_next = new QPushButton(QStringLiteral("&Next Match"), this);
    m_next->setObjectName(QStringLiteral("TryNext"));
    m_next->setToolTip(QStringLiteral("F3"));
    // Shortcuts of their own rather than the buttons': a button's shortcut shows the button pressed for a
    // moment and drops the presses of a held key meanwhile.
    auto* nextKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    auto* previousKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(nextKey, &QShortcut::activated, this, [this] { moveToMatch(1); });
    connect(previousKey, &QShortcut::activated, this, [this] { moveToMatch(-1); });
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_position);
    statusRow->addWidget(m_previous);
    statusRow->addWidget(m_next);
    layout->addLayout(statusRow);

    m_groups = new QTableWidget(0, 3, this);
    m_groups->setObjectName(QStringLiteral("TryGroups"));
    m_groups->setHorizontalHeaderLabels({QStringLiteral("Group"), QStringLiteral("Name"), QStringLiteral("Text")});
    m_groups->verticalHeader()->hide();
    m_groups->horizontalHeader()->setStretchLastSection(true);
    m_groups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groups->setAccessibleName(QStringLiteral("Groups of the selected match"));
    layout->addWidget(m_groups, 1);

    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("&Add to queries"), this);
    m_add->setObjectName(QStringLiteral("TryAddToQueries"));
    m_add->setEnabled(false);
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("TryClose"));
    buttons->addStretch(1);
    buttons->addWidget(m_add);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // Every edit of the pattern starts a new trial at once.
    connect(m_pattern, &QLineEdit::textChanged, this, &TryQueryWindow::startTrial);
    connect(m_source, &QComboBox::currentIndexChanged, this, &TryQueryWindow::sourceChosen);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // Only the typed text starts trials on its own edits; a file's text is read-only, and the
        // window's own setPlainText calls run under m_showingOutcome.
        if (!m_showingOutcome && typedSource())
            startTrial();
    });
    connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // Moving the cursor selects the match nearest it without moving the cursor again, which
        // would come back here.
        if (!m_showingOutcome)
            selectMatch(m_outcome.matchNear(m_text->textCursor().position()), false);
    });
    // Only the part of the text in view is highlighted: scrolling and resizing bring other matches into it.
    connect(m_text->verticalScrollBar(), &QScrollBar::valueChanged, this, &TryQueryWindow::showHighlights);
    connect(m_text->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TryQueryWindow::showHighlights);
    connect(m_previous, &QPushButton::clicked, this, [this] { moveToMatch(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { moveToMatch(1); });
    connect(m_template, &QLineEdit::textChanged, this, &TryQueryWindow::showTemplateRow);
    connect(m_add, &QPushButton::clicked, this, &TryQueryWindow::addToQueries);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Added after the connections: the box was empty, so this item becomes current,
    // currentIndexChanged fires, and sourceChosen sets up the typed text as editable.
    m_source->addItem(kTypedSource);
}

void TryQueryWindow::open(const QString& pattern, const QString& rowTemplate)
{
    // The template row is shown at once from the previous outcome; the trial below refreshes it.
    m_template->setText(rowTemplate);
    // Filled before the lookup below, so the selected file is in the box even when it lies past
    // the first kFilesOffered rows.
    fillSources();
    const int selectedFile = m_files.selectedRow();
    if (selectedFile >= 0 && selectedFile < m_files.count()) {
        const int index = m_source->findData(m_files.text(selectedFile));
        if (index >= 0)
            m_source->setCurrentIndex(index);
    } else if (!isVisible() && typedSource() && m_typedText.isEmpty() && m_source->count() > 1) {
        m_source->setCurrentIndex(1);
    }
    // setText emits textChanged, which starts the trial; an unchanged pattern emits nothing, so
    // the trial is started here for the new file or template.
    if (m_pattern->text() != pattern)
        m_pattern->setText(pattern);
    else
        startTrial();
    show();
    raise();
    activateWindow();
    m_pattern->setFocus();
}

void TryQueryWindow::fillSources()
{
    // Empty when the typed source is current, since its item has no data.
    const QString current = m_source->currentData().toString();
    const int selectedFile = m_files.selectedRow();
    QStringList paths;
    for (int row = 0; row < m_files.count() && row < kFilesOffered; ++row)
        paths << m_files.text(row);
    // With 5000 files and row 3000 selected, the box offers rows 0 to 1999 and then row 3000.
    if (selectedFile >= kFilesOffered && selectedFile < m_files.count())
        paths << m_files.text(selectedFile);
    if (!current.isEmpty() && !paths.contains(current))
        paths << current; // a file no longer listed stays chosen until another is
    // Removing and adding items moves the current index; with the box's signals blocked it ends on
    // the same path without reloading the text or starting a trial. A path no longer found falls
    // back to item 0.
    const QSignalBlocker quiet(m_source);
    // Item 0, the typed text, is kept.
    while (m_source->count() > 1)
        m_source->removeItem(1);
    for (const QString& path : paths)
        m_source->addItem(path, path);
    m_source->setCurrentIndex(current.isEmpty() ? 0 : std::max(m_source->findData(current), 0));
}

bool TryQueryWindow::typedSource() const
{
    // An empty box (index -1) counts as the typed source too.
    return m_source->currentIndex() <= 0;
}

void TryQueryWindow::sourceChosen()
{
    m_outcome = TrialOutcome(); // its places belong to the text shown before
    // The text is replaced under the flag, so neither its textChanged nor its cursor move starts a
    // trial; one trial starts at the end.
    m_showingOutcome = true;
    if (typedSource()) {
        m_shownPath.clear();
        m_shownText.clear();
        m_text->setReadOnly(false);
        m_text->setPlainText(m_typedText);
    } else {
        // The view is emptied and m_shownPath cleared, so startTrial asks for the file's text and
        // showOutcome, finding the path changed, puts it in the view when the trial returns.
        m_shownPath.clear();
        m_shownText.clear();
        m_text->setReadOnly(true);
        m_text->setPlainText(QString());
    }
    m_showingOutcome = false;
    startTrial();
}

QString TryQueryWindow::searchedText() const
{
    if (!typedSource())
        return m_shownText;
    // The view keeps its lines as blocks; the text searched has a line feed between them, and every other
    // character as typed.
    QString text = m_text->document()->toRawText();
    // One character is replaced by one, so places in the searched text are places in the view:
    // typing "a", Enter, "b" is searched as "a\nb", and the match of "b" starts at 2 in both.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void TryQueryWindow::startTrial()
{
    TrialSubject subject;
    if (typedSource()) {
        subject.text = searchedText();
        m_typedText = subject.text; // put back as it is when the typed text is chosen again
    } else {
        subject.path = m_source->currentData().toString();
        // Without a readInside callback a file is read as it is.
        subject.readInside = m_readInside && m_readInside();
        // The text shown is read again when the file, or the way it is read, changes.
        subject.wantText = subject.path != m_shownPath || subject.readInside != m_shownInside;
        m_shownInside = subject.readInside;
    }
    m_runner->start(m_pattern->text(), subject);
    // A search that takes long says so, while the text stays usable.
    QTimer::singleShot(kSearchingShownAfterMs, this, [this] {
        if (m_runner->busy())
            m_status->setText(QStringLiteral("Searching..."));
    });
}

void TryQueryWindow::hideEvent(QHideEvent* event)
{
    // A closed window searches no more; opening it again starts afresh.
    m_runner->cancel();
    // Close, Escape and the close box all hide this top-level window, so each cancels a running
    // trial while the window and its fields stay.
    QWidget::hideEvent(event);
}

bool TryQueryWindow::searching() const
{
    return m_runner->busy();
}

void TryQueryWindow::showOutcome(const TrialOutcome& outcome)
{
    // A rejected pattern keeps the last valid one's matches on the same text until it is valid again.
    if (!outcome.rejection.isEmpty() && !m_outcome.matches.empty() && outcome.text.isEmpty()) {
        m_outcome.pattern = outcome.pattern;
        m_outcome.rejection = outcome.rejection;
        m_outcome.rejectionOffset = outcome.rejectionOffset;
        m_showingOutcome = false;
        showStatus();
        emit outcomeShown();
        return;
    }
    // Otherwise the new outcome replaces the old one whole, matches and groups included.
    m_outcome = outcome;
    m_showingOutcome = true;
    // A file's text enters the view only when a file other than the one shown comes back;
    // m_shownText keeps it as read for groups and templates, the view gets viewText's version of
    // the same length.
    if (!typedSource() && m_shownPath != m_source->currentData().toString()) {
        m_shownPath = m_source->currentData().toString();
        m_shownText = outcome.text;
        m_shownTextCut = outcome.textCut;
        // The new text puts the cursor at its start, so the match selected below is the one
        // nearest the start.
        m_text->setPlainText(viewText(m_shownText));
    }
    m_outcome.text.clear(); // held once, as m_shownText
    m_showingOutcome = false;
    showStatus();
    // The match nearest the cursor is selected without moving the cursor, so the user's place in
    // the text holds across pattern edits.
    const qsizetype near = m_outcome.matchNear(m_text->textCursor().position());
    selectMatch(near, false);
    emit outcomeShown();
}

void TryQueryWindow::showStatus()
{
    const TrialOutcome& o = m_outcome;
    const bool rejected = !o.rejection.isEmpty();
    // Adding needs an accepted, non-blank pattern only: a pattern with no matches can still be
    // added.
    m_add->setEnabled(!rejected && !trimSpaces(m_pattern->text()).isEmpty());
    // An offset of -1 gives no mark; the mark's space stays as set in createControls.
    m_mark->setVisible(rejected && o.rejectionOffset >= 0);
    if (rejected) {
        if (o.rejectionOffset >= 0)
            m_mark->setText(o.pattern + QLatin1Char('\n') + QString(o.rejectionOffset, QLatin1Char(' ')) +
                            QLatin1Char('^'));
        m_status->setText(o.rejection);
        m_status->setStyleSheet(QStringLiteral("color: #c00000;"));
        return;
    }
    if (trimSpaces(o.pattern).isEmpty()) {
        m_status->setText(QStringLiteral("Type a pattern to try it."));
        m_status->setStyleSheet(QString());
        return;
    }
    QString text =
        matchCountText(o.matchCount) + QStringLiteral(" in ") + trialTimeText(o.elapsedNs) + QLatin1Char('.');
    // matches holds fewer than matchCount counts when the runner kept only part: with 25000
    // counted and 1000 held, the status adds "The first 1,000 are highlighted." English grouping
    // is used whatever the system locale.
    if (static_cast<qint64>(o.matches.size()) < o.matchCount && !o.matches.empty())
        text += QStringLiteral(" The first %1 are highlighted.")
                    .arg(QLocale(QLocale::English).toString(static_cast<qint64>(o.matches.size())));
    if (m_shownTextCut && !typedSource())
        text += QStringLiteral(" Only the first %1 characters of the file are shown.")
                    .arg(QLocale(QLocale::English).toString(kShownTextLimit));
    // A failure reported for an accepted pattern is added after the count and turns the status
    // red.
    if (!o.failure.isEmpty())
        text += QLatin1Char(' ') + o.failure + QLatin1Char('.');
    m_status->setText(text);
    m_status->setStyleSheet(o.failure.isEmpty() ? QString() : QStringLiteral("color: #c00000;"));
}

void TryQueryWindow::selectMatch(qsizetype index, bool moveCursor)
{
    // Any index out of range, the -1 of matchNear included, leaves no selection.
    m_selected = index >= 0 && index < static_cast<qsizetype>(m_outcome.matches.size()) ? index : -1;
    if (moveCursor && m_selected >= 0) {
        // Under the flag, setTextCursor does not call selectMatch again through matchNear, which
        // could pick another match at the same place.
        m_showingOutcome = true;
        QTextCursor cursor = m_text->textCursor();
        // Clamped as in highlight: a match may start past the end of the text in view.
        cursor.setPosition(static_cast<int>(std::min<qsizetype>(
            m_outcome.matches[static_cast<size_t>(m_selected)].start, m_text->document()->characterCount() - 1)));
        m_text->setTextCursor(cursor);
        m_text->ensureCursorVisible();
        m_showingOutcome = false;
    }
    // Previous is enabled from the second match on, Next until the last held one. With no
    // selection both are off, yet F3 and Shift+F3 still work: moveToMatch clamps -1 + 1 and -1 - 1
    // to the first match.
    m_previous->setEnabled(m_selected > 0);
    m_next->setEnabled(m_selected >= 0 && m_selected + 1 < static_cast<qsizetype>(m_outcome.matches.size()));
    showHighlights();
    showGroups();
    showPosition();
    showTemplateRow();
}

void TryQueryWindow::moveToMatch(int step)
{
    const auto placed = static_cast<qsizetype>(m_outcome.matches.size());
    if (placed == 0)
        return;
    // With 3 matches held and the last selected, Next gives 3, clamped back to 2, so the selection
    // stays on the last.
    selectMatch(std::clamp<qsizetype>(m_selected + step, 0, placed - 1), true);
}

void TryQueryWindow::showPosition()
{
    const QLocale english(QLocale::English);
    // The index counts held matches, the total counts all matches, e.g. "match 1 of 25,000".
    m_position->setText(m_selected < 0 ? QString()
                                       : QStringLiteral("match %1 of %2")
                                             .arg(english.toString(static_cast<qint64>(m_selected) + 1),
                                                  english.toString(m_outcome.matchCount)));
}

void TryQueryWindow::showTemplateRow()
{
    const QString rowTemplate = m_template->text();
    // An empty template shows no row line at all.
    if (rowTemplate.isEmpty()) {
        m_templateRow->clear();
        return;
    }
    QString error;
    const std::optional<RowTemplate> parsed = RowTemplate::parse(rowTemplate, error);
    if (!parsed) {
        m_templateRow->setText(QStringLiteral("Not a valid result template: ") + error);
        return;
    }
    // Groups and matches are places in the searched text, not in the view's text with its replaced
    // characters.
    const QString text = typedSource() ? searchedText() : m_shownText;
    const auto textOf = [&text](const TrialRange& range) -> std::optional<QStringView> {
        // No text for a group that took no part (start -1) or one reaching past the text held.
        if (range.start < 0 || range.start + range.length > text.size())
            return std::nullopt;
        return QStringView(text).sliced(range.start, range.length);
    };
    // An invalid template is reported even with no match selected.
    if (m_selected < 0) {
        m_templateRow->setText(QStringLiteral("Row: (no match at the cursor)"));
        return;
    }
    std::vector<std::optional<QStringView>> groups;
    // Group 1 is at index 0 of the vector.
    for (int number = 1; number <= m_outcome.groupCount(); ++number)
        groups.push_back(textOf(m_outcome.group(static_cast<size_t>(m_selected), number)));
    const std::optional<QStringView> match = textOf(m_outcome.matches[static_cast<size_t>(m_selected)]);
    QString row;
    // A match past the text held expands as an empty match; names in the template are resolved
    // against this outcome's group names before expanding.
    parsed->expand(match.value_or(QStringView()), groups, parsed->resolveNames(m_outcome.groupNames), row);
    m_templateRow->setText(QStringLiteral("Row: ") + row);
}

void TryQueryWindow::showHighlights()
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextDocument* document = m_text->document();
    if (!m_outcome.matches.empty()) {
        const QWidget* viewport = m_text->viewport();
        // Document positions at the viewport's top-left and bottom-right corners, widened by
        // kHighlightMargin each side.
        const qsizetype from = m_text->cursorForPosition(QPoint(0, 0)).position() - kHighlightMargin;
        const qsizetype to =
            m_text->cursorForPosition(QPoint(viewport->width(), viewport->height())).position() + kHighlightMargin;
        auto [first, last] = m_outcome.matchesWithin(from, to);
        // At most kHighlightedAtOnce matches are marked from the first one in that stretch.
        last = std::min(last, first + kHighlightedAtOnce);
        const QColor match(255, 230, 120);
        const QColor selected(255, 160, 60);
        const QColor group(140, 200, 255);
        // Matches that touch are marked as one: a pattern that matches every letter would otherwise give the
        // view thousands of marks to paint one by one.
        qsizetype runStart = -1;
        qsizetype runEnd = -1;
        const auto endRun = [&] {
            // A run made only of empty matches has no length and gives no mark.
            if (runEnd > runStart)
                selections << highlight(document, runStart, runEnd - runStart, match);
            runStart = runEnd = -1;
        };
        // Matches 0-1, 1-2 and 2-3 make one run marked 0 to 3; a match starting at 5 ends it and
        // begins another. The selected match ends the run before it and gets its own colour, and
        // the next match begins a new run.
        for (size_t i = first; i < last; ++i) {
            const TrialRange& range = m_outcome.matches[i];
            if (static_cast<qsizetype>(i) == m_selected) {
                endRun();
                selections << highlight(document, range.start, range.length, selected);
                continue;
            }
            if (range.start != runEnd)
                endRun();
            if (runStart < 0)
                runStart = range.start;
            runEnd = range.start + range.length;
        }
        endRun();
        // The selected match's groups are underlined in blue over the marks; groups that took no
        // part, or matched nothing, are skipped.
        if (m_selected >= 0) {
            for (int number = 1; number <= m_outcome.groupCount(); ++number) {
                const TrialRange range = m_outcome.group(static_cast<size_t>(m_selected), number);
                if (range.start >= 0 && range.length > 0)
                    selections << highlight(document, range.start, range.length, group, true);
            }
        }
    }
    // The new list replaces every earlier mark, so an empty list clears them all.
    m_text->setExtraSelections(selections);
}

void TryQueryWindow::showGroups()
{
    // Emptied first, so with no selection the table stays empty.
    m_groups->setRowCount(0);
    if (m_selected < 0)
        return;
    const QString text = typedSource() ? searchedText() : m_shownText;
    const auto textOf = [&text](const TrialRange& range) {
        if (range.start < 0)
            return QStringLiteral("(took no part)");
        if (range.start + range.length > text.size())
            return QStringLiteral("(past the text shown)");
        // Long groups are cut: a group of 1000 characters shows its first 300, then "… (1000
        // characters)".
        QString shown = text.sliced(range.start, std::min(range.length, kGroupTextShown));
        if (range.length > kGroupTextShown)
            shown += QStringLiteral("\u2026 (%1 characters)").arg(range.length);
        return shown;
    };
    const int count = m_outcome.groupCount();
    // Row 0 is the whole match, rows 1 to count its groups; a group number with no name gets an
    // empty name.
    m_groups->setRowCount(count + 1);
    for (int number = 0; number <= count; ++number) {
        const TrialRange range = number == 0 ? m_outcome.matches[static_cast<size_t>(m_selected)]
                                             : m_outcome.group(static_cast<size_t>(m_selected), number);
        m_groups->setItem(number, 0, new QTableWidgetItem(QString::number(number)));
        m_groups->setItem(number, 1, new QTableWidgetItem(m_outcome.groupNames.value(number)));
        m_groups->setItem(number, 2, new QTableWidgetItem(textOf(range)));
    }
}

void TryQueryWindow::addToQueries()
{
    const QString pattern = m_pattern->text();
    if (trimSpaces(pattern).isEmpty())
        return;
    const QString rowTemplate = m_template->text();
    QString templateError;
    // Checked again here, since an invalid template does not disable Add.
    if (!rowTemplate.isEmpty() && !RowTemplate::parse(rowTemplate, templateError)) {
        m_status->setText(QStringLiteral("Not a valid result template: ") + templateError);
        return;
    }
    // Only the same pattern with the same template counts as present; the same pattern with
    // another template is added as a new row.
    for (int row = 0; row < m_queries.count(); ++row)
        if (m_queries.text(row) == pattern && m_queries.subItem(row, 1) == rowTemplate) {
            m_status->setText(QStringLiteral("Already in the query list (row %1): nothing added.").arg(row + 1));
            return;
        }
    // A query without a template gets no second cell.
    m_queries.append(pattern, rowTemplate.isEmpty() ? QStringList() : QStringList{rowTemplate});
    try {
        // The row stays in the list even when storing throws; the status then says it could not be
        // stored.
        m_storeRegexList();
        m_status->setText(QStringLiteral("Added to the query list."));
    } catch (const std::exception& error) {
        m_status->setText(QStringLiteral("Added to the query list, which could not be stored: ") +
                          describeException(error));
    }
}

QString TryQueryWindow::viewText(const QString& text)
{
    // Each character is replaced by one other, so the view holds exactly as many characters as the
    // file's text and every match position fits both: a carriage return becomes one visible
    // symbol, and characters the document would take as structure become the replacement
    // character.
    QString shown = text;
    for (QChar& c : shown) {
        switch (c.unicode()) {
        case u'\r':
            c = QChar(0x240D); // SYMBOL FOR CARRIAGE RETURN
            break;
        case QChar::ParagraphSeparator:
        case 0xFDD0: // what a text document takes as the start and end of a frame
        case 0xFDD1:
            c = QChar(QChar::ReplacementCharacter);
            break;
        default:
            break;
        }
    }
    return shown;
}
