/*
 * Runs the plain-text window a program opens on a file in the temporary folder and reports back
 * when it ends. Text is decoded by m_iso as ISO-8859-15 or UTF-8, converted if the setting asks
 * for it, edited, and takes the same way back in saveFile. closeEvent asks while m_modified is
 * set, unless m_closeAllowed is. answerOnce sends the program a single reply, whose value depends
 * on whether the file was ever read or saved. Code that closes the window must therefore settle
 * these flags before calling close().
 */
#include "windows/texteditorwidget.h"

#include "common/fileutils.h"
#include "common/formsettings.h"
#include "common/settings.h"
#include "common/trace.h"
#include "menus/dialog.h"
#include "menus/notice.h"
#include "protocol/frontcalldispatcher.h"
#include "windows/editorfiles.h"
#include "windows/latin9.h"
#include "windows/questionkeys.h"
#include "windows/texteditor.h"
#include "windows/windownames.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

namespace {
const QString kTitle = QStringLiteral("QUENDA - Text Editor");
} // namespace

TextEditorWidget::TextEditorWidget(const QString& fileName, bool iso, QWidget* parent)
    : QMainWindow(parent)
    , m_fileName(fileName)
    , m_iso(iso)
{
    NWT_TRACE(fileName);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("textEditor"));
    setWindowTitle(kTitle);
    m_editor = new TextEditor(this);
    // Long lines run on to the right until setWrapColumn switches wrapping on.
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setFont(QFont(QStringLiteral("Courier")));
    setCentralWidget(m_editor);

    QToolBar* bar = addToolBar(tr("Editor"));
    bar->setObjectName(QStringLiteral("editorBar"));
    // Returns the action so that a shortcut can be attached to it.
    auto add = [this, bar](const QString& text, const QString& icon, auto slot) {
        QAction* action = bar->addAction(QIcon(QStringLiteral(":pics/") + icon), text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(tr("&Load"), QStringLiteral("editor-oeffnen.png"), &TextEditorWidget::openFileFromLocal);
    add(tr("&Save as"), QStringLiteral("editor-speichern-unter.png"), &TextEditorWidget::saveAsFile);
    // Save leaves the window open whether or not it succeeds; OK is the action that also closes.
    add(tr("&Save"), QStringLiteral("editor-speichern.png"), [this] { saveFile(); });
    add(tr("&Search"), QStringLiteral("editor-suchen.png"), &TextEditorWidget::openSearch);
    add(tr("&Insert Date"), QStringLiteral("editor-anwender-datum.png"), &TextEditorWidget::insertDate);
    add(tr("OK"), QStringLiteral("editor-ok.png"), &TextEditorWidget::closeOnAccept)->setShortcut(Qt::Key_F12);
    // Goes through closeEvent and so asks when there are unsaved changes.
    add(tr("&Quit"), QStringLiteral("editor-beenden-ohne-speichern.png"), &QWidget::close);

    m_searchBar = new QToolBar(tr("Search"), this);
    m_searchBar->setObjectName(WindowNames::searchBar);
    m_searchField = new QLineEdit(m_searchBar);
    m_searchBar->addWidget(m_searchField);
    connect(m_searchField, &QLineEdit::textChanged, this, &TextEditorWidget::searchTextChanged);
    connect(m_searchBar->addAction(QIcon(QStringLiteral(":pics/editor-zurueck.png")), tr("&Backward")),
        &QAction::triggered, this, [this] { forwardBackwardSearch(QStringLiteral("backward")); });
    connect(m_searchBar->addAction(QIcon(QStringLiteral(":pics/editor-vor.png")), tr("&Forward")), &QAction::triggered,
        this, [this] { forwardBackwardSearch(QStringLiteral("forward")); });
    connect(m_searchBar->addAction(QIcon(QStringLiteral(":pics/editor-beenden-ohne-speichern.png")), tr("&Quit")),
        &QAction::triggered, m_searchBar, &QWidget::hide);
    addToolBar(Qt::BottomToolBarArea, m_searchBar);
    m_searchBar->hide();

    connect(m_editor, &QPlainTextEdit::textChanged, this, &TextEditorWidget::textIsChanged);
    // Runs once control is back in the event loop, and not at all if the window has been destroyed
    // by then.
    QTimer::singleShot(10, this, &TextEditorWidget::readWindowSettings);
}

QString TextEditorWidget::filePath() const
{
    return Nwt::temporaryFile(m_fileName);
}

// Applied on loading and again on saving, so typed characters are converted too: with conversion
// on, a typed "€" reaches the file as "EUR". The setting value 2 turns it off.
QString TextEditorWidget::convertedIfWanted(const QString& text) const
{
    if (Nwt::setting(Nwt::Settings::convertText) == 2)
        return text;
    return Nwt::convertDosText(text);
}

bool TextEditorWidget::loadFile()
{
    NWT_TRACE(m_fileName);
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        nwtDebug() << "Kann Datei nicht zum lesen oeffnen" << filePath();
        m_notLoaded = true;
        // Kept in a member because the QFile is gone by the time reportLoadFailure shows the
        // reason.
        m_loadError = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    const QString text = m_iso ? Nwt::fromLatin9(bytes) : QString::fromUtf8(bytes);
    m_editor->setPlainText(convertedIfWanted(text));
    setWindowTitle(kTitle);
    // setPlainText has just emitted textChanged and marked the text as modified, so title and flag
    // are reset after it, not before.
    m_modified = false;
    m_notLoaded = false;
    return true;
}

// Separate from loadFile, so the caller chooses when the notice appears. After a successful load
// or save there is nothing to report.
void TextEditorWidget::reportLoadFailure()
{
    if (!m_notLoaded)
        return;
    Nwt::showInformation(this, QStringLiteral("loadNotice"),
        tr("The file %1 could not be read (%2). The editor starts empty; unless you save, the program is told "
           "that nothing was edited.")
            .arg(m_fileName, m_loadError));
}

bool TextEditorWidget::saveFile()
{
    NWT_TRACE(m_fileName);
    const QString text = convertedIfWanted(m_editor->toPlainText());
    // The same choice of encoding as in loadFile, so the program gets its file back in the
    // encoding it was read with.
    const QByteArray bytes = m_iso ? Nwt::toLatin9(text) : text.toUtf8();
    QSaveFile file(filePath());
    // The checks run in order and stop at the first failure; without commit the old file stays
    // whole. QIODevice::Text writes each "\n" as the platform's line end.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(bytes) != bytes.size() || !file.commit()) {
        nwtWarning() << "Kann Datei nicht zum schreiben oeffnen" << filePath() << file.errorString();
        // The text stays in the window, so the user can try again or keep it with Save as.
        Nwt::showInformation(this, WindowNames::saveNotice,
            tr("The file %1 could not be saved (%2). Your text is kept in the editor.")
                .arg(m_fileName, file.errorString()));
        return false;
    }
    // The file now holds the user's text, so the program is told "1" even if loading had failed.
    m_notLoaded = false;
    // What was saved is what the user sees from now on (the conversion may have changed it).
    if (text != m_editor->toPlainText()) {
        // Keeps this replacement from being taken for an edit by the user.
        const QSignalBlocker blocker(m_editor);
        m_editor->setPlainText(text);
    }
    setWindowTitle(kTitle);
    m_modified = false;
    return true;
}

void TextEditorWidget::setWrapColumn(int columns)
{
    m_editor->setWrapColumns(columns);
    if (columns > 0) {
        // Wide enough to show a whole wrapped line; a wider window leaves the rest empty.
        const int width = m_editor->fontMetrics().horizontalAdvance(QString(columns, QLatin1Char('x')));
        // Adds to the text everything that takes width from it: number strip, frame on both sides,
        // document margin on both sides and the scroll bar, counted even while hidden. For 0
        // columns the minimum width stays as it was.
        m_editor->setMinimumWidth(width + m_editor->lineNumberAreaWidth() + 2 * m_editor->frameWidth()
            + 2 * int(m_editor->document()->documentMargin()) + m_editor->verticalScrollBar()->sizeHint().width()
            + 2);
    }
}

// From here on answerOnce stays silent, so closing the window no longer sends a reply.
void TextEditorWidget::detachFromProgram()
{
    m_detached = true;
}

void TextEditorWidget::textIsChanged()
{
    m_modified = true;
    // Built from kTitle each time, so repeated edits do not lengthen the title.
    setWindowTitle(kTitle + QStringLiteral(" - modified"));
}

void TextEditorWidget::answerOnce()
{
    if (m_answered || m_detached)
        return;
    // Set before the signal, so a receiver that closes the window again cannot cause a second
    // reply.
    m_answered = true;
    // A file that was never read nor saved holds nothing the user edited.
    Q_EMIT answered(FrontCallDispatcher::asyncReply(m_notLoaded ? QStringLiteral("0") : QStringLiteral("1")));
}

// Closes without saving and without a question, even when the text is modified. The reply goes out
// first; the answerOnce call in closeEvent then does nothing.
void TextEditorWidget::closeEditor()
{
    NWT_TRACE("");
    answerOnce();
    m_closeAllowed = true;
    close();
}

void TextEditorWidget::closeOnAccept()
{
    NWT_TRACE("");
    // Closing after a failed save would tell the program its file is ready when it is not.
    if (!saveFile())
        return;
    // saveFile has cleared m_modified, so closeEvent lets this pass without asking.
    close();
}

void TextEditorWidget::closeEvent(QCloseEvent* event)
{
    // Stored before the question, so position and size are kept even if the user then goes on
    // editing.
    writeWindowSettings();
    if (!m_closeAllowed && m_modified) {
        event->ignore();
        askBeforeClosing();
        return;
    }
    // The window may be closed while its question is still open, for instance through closeEditor;
    // the question then goes too.
    if (m_question)
        m_question->deleteLater();
    // Covers the ways of closing that have not answered yet, such as Quit on an unmodified text.
    answerOnce();
    event->accept();
}

void TextEditorWidget::askBeforeClosing()
{
    // Closing again while the question is open raises it instead of opening another.
    if (m_question) {
        m_question->raise();
        return;
    }
    auto* question
        = new Dialog(tr("File is modified"), tr("Do you want to apply the changes before the Editor will be closed?"),
            QString(), QStringLiteral("stop"), this, Qt::Dialog);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setObjectName(WindowNames::modifiedQuestion);
    question->applySkin();
    m_question = question;
    QPushButton* apply = question->createButton(1, tr("Apply"), tr("Apply"), QStringLiteral("ok_gruen.png"));
    apply->setShortcut(Qt::Key_F12);
    QPushButton* discard = question->createButton(2, tr("Discard"), tr("Discard"), QString());
    discard->setShortcut(Qt::Key_Escape);
    QPushButton* cancel = question->createButton(3, tr("Cancel"), tr("Cancel"), QStringLiteral("abbrechen_rot.png"));
    auto finish = [question] {
        question->setClosing(true);
        question->close();
    };
    // The question is closed first; if saving then fails, the editor stays open with its text.
    connect(apply, &QPushButton::clicked, this, [this, finish] {
        finish();
        closeOnAccept();
    });
    connect(discard, &QPushButton::clicked, this, [this, finish] {
        finish();
        // m_modified is still set, so this flag is what lets the close pass.
        m_closeAllowed = true;
        close();
    });
    // Closes the question alone; the editor stays open with the changes.
    connect(cancel, &QPushButton::clicked, this, finish);
    QuestionKeys::install(question);
    question->show();
    // The user answers with a key at once (F12, Escape): the question takes the keyboard.
    question->activateWindow();
}

void TextEditorWidget::readWindowSettings()
{
    using Geometry = Nwt::FormSettings::Geometry;
    const Nwt::FormSettings settings(QString::fromLatin1(Nwt::Settings::editorWindowId));
    const int width = settings.geometry(Geometry::Width).value_or(0);
    // A missing or zero width means no usable size is stored, and the window keeps its default
    // place and size.
    if (width > 0) {
        move(Nwt::validWindowPosition(
            settings.geometry(Geometry::PosX).value_or(0), settings.geometry(Geometry::PosY).value_or(0)));
        resize(width, settings.geometry(Geometry::Height).value_or(0));
    }
    // Maximized last, so the size set above is what the window returns to when restored.
    if (settings.geometry(Geometry::Maximized).value_or(0) == 1)
        showMaximized();
}

void TextEditorWidget::writeWindowSettings()
{
    using Geometry = Nwt::FormSettings::Geometry;
    Nwt::FormSettings settings(QString::fromLatin1(Nwt::Settings::editorWindowId));
    // pos() counts the window frame as move() does, and width() leaves it out as resize() does, so
    // the values can be applied as read.
    settings.setGeometry(Geometry::PosX, pos().x());
    settings.setGeometry(Geometry::PosY, pos().y());
    settings.setGeometry(Geometry::Width, width());
    settings.setGeometry(Geometry::Height, height());
    settings.setGeometry(Geometry::Maximized, isMaximized() ? 1 : 0);
}

// The stamp replaces a selection, if there is one, and ends in ": " with the focus in the text, so
// the note can be typed right behind it.
void TextEditorWidget::insertDate()
{
    const QString text = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")) + QLatin1Char(' ')
        + m_authorName + QStringLiteral(": ");
    m_editor->textCursor().insertText(text);
    m_editor->setFocus();
}

void TextEditorWidget::openFileFromLocal()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Open File"));
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        nwtDebug() << "Kann Datei nicht zum lesen oeffnen" << name;
        return;
    }
    const QByteArray bytes = file.readAll();
    // m_fileName stays the program's file, so Save writes the text loaded here into that file. The
    // change signal is not blocked: the text counts as modified and closing asks about it.
    m_editor->setPlainText(convertedIfWanted(m_iso ? Nwt::fromLatin9(bytes) : QString::fromUtf8(bytes)));
}

void TextEditorWidget::saveAsFile()
{
    const QString target = QFileDialog::getSaveFileName(
        this, tr("Save File"), QStringLiteral("ASCII-Report.txt"), tr("Text Files(*.txt *.html)"));
    if (!target.isEmpty())
        saveAs(target);
}

// Leaves m_modified and m_notLoaded alone, because the program's own file is still unsaved;
// closing afterwards asks as before.
bool TextEditorWidget::saveAs(const QString& target)
{
    NWT_TRACE(target);
    // The text as shown, also before it was saved: a copy of the file would miss the latest
    // changes, and reading the plain text as HTML would join its lines.
    const QString text = m_editor->toPlainText();
    // An HTML target gets the text with its markup in the editor's own encoding, any other target
    // ISO-8859-15. "bericht.html" takes the first way, "bericht.txt" the second.
    const bool saved = Nwt::savesAsHtml(target)
        ? Nwt::writeFileAtomically(target, m_iso ? Nwt::toLatin9(text) : text.toUtf8())
        : Nwt::saveTextAs(text, target);
    if (!saved)
        Nwt::showInformation(this, WindowNames::saveNotice, tr("The file %1 could not be saved.").arg(target));
    return saved;
}

void TextEditorWidget::openSearch()
{
    m_searchBar->show();
    m_searchField->setFocus();
    // The previous search text is selected, so typing replaces it at once.
    m_searchField->selectAll();
}

void TextEditorWidget::searchTextChanged(const QString& text)
{
    // Stored before the read-only check, so the Forward and Backward buttons also work in a
    // read-only editor.
    m_searchText = text;
    if (m_editor->isReadOnly())
        return;
    // Moving the cursor updates the current-line highlight, so it comes before the selections are
    // read; otherwise the highlight of the old line would be put back.
    m_editor->moveCursor(QTextCursor::Start);
    QList<QTextEdit::ExtraSelection> marks;
    // Keep the current-line highlight, replace the old search marks.
    for (const QTextEdit::ExtraSelection& s : m_editor->extraSelections()) {
        if (s.format.property(QTextFormat::FullWidthSelection).toBool())
            marks.append(s);
    }
    if (!text.isEmpty()) {
        QTextCursor found = m_editor->document()->find(text);
        while (!found.isNull()) {
            QTextEdit::ExtraSelection mark;
            mark.format.setBackground(QColor(QStringLiteral("#C0D9D9")));
            mark.cursor = found;
            marks.append(mark);
            // Continues behind the last hit, so hits do not overlap: "aa" in "aaaa" is marked
            // twice. A null cursor ends the loop.
            found = m_editor->document()->find(text, found);
        }
    }
    // Replaces the whole list, so an emptied search field leaves just the current-line highlight.
    m_editor->setExtraSelections(marks);
}

// Searches from the cursor and selects the hit. It does not wrap around: without a further hit the
// cursor stays where it is.
void TextEditorWidget::forwardBackwardSearch(const QString& direction)
{
    if (m_searchText.isEmpty())
        return;
    if (direction == QLatin1String("backward"))
        m_editor->find(m_searchText, QTextDocument::FindBackward);
    else
        m_editor->find(m_searchText, QTextDocument::FindWholeWords);
}

// Null while no question is open, since the pointer clears itself when the question is deleted.
Dialog* TextEditorWidget::modifiedQuestion() const
{
    return m_question;
}
