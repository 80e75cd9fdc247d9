// The text editor: the files it reads and writes (code page repair, ISO-8859-15), the one answer it
// gives the waiting program however it is closed, search marks and the line number strip.
#include "common/settings.h"
#include "menus/dialog.h"
#include "windows/editorfiles.h"
#include "windows/latin9.h"
#include "windows/texteditor.h"
#include "windows/texteditorwidget.h"
#include "windowstestsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QtTest>

using namespace WindowsTest;

namespace {

// The answer expected when a loaded file is closed, no matter whether the text was saved,
// discarded or never changed. Only the test of the missing file expects a 0 in the same frame.
const QString kReplyOne = QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>1</SV></SVS></TRIGGERED>");

} // namespace

// Two kinds of editor objects appear below. Those on the stack switch WA_DeleteOnClose off,
// because a close would otherwise delete an object that was not created with new. The tests of the
// closing itself use new and a QPointer, which turns null on deletion and so shows whether the
// window is really gone. A QSignalSpy on answered() counts what the program would be told.
class TestTextEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void convertDosText_data();
    void convertDosText();
    void latin9();
    void loadAndSave_data();
    void loadAndSave();
    void closingAnswersOnce_data();
    void closingAnswersOnce();
    void questionKeys_data();
    void questionKeys();
    void programClosesModifiedEditor();
    void failedSaveKeepsWindowAndAnswersNothing();
    void endedConnectionGetsNoAnswer();
    void searchMarksEveryOccurrence();
    void lineNumberAreaWidth_data();
    void lineNumberAreaWidth();
    void wordWrapAtWidth();
    void wordWrapAtTheProgramsColumns();
    void missingFileSaysSoAndAnswersNotEdited_data();
    void missingFileSaysSoAndAnswersNotEdited();
    void insertDateAtTheCursor();
    void saveAsWritesTheShownText_data();
    void saveAsWritesTheShownText();

private:
    // Holds the temporary files and the settings of all tests and is deleted with the test object.
    QTemporaryDir m_dir;
};

void TestTextEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The folder must exist before the first test writes a file, since TMPDIR only names it.
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(m_dir.path() + QStringLiteral("/tmp")));
    qputenv("NWT_SETTINGS_DIR", QFile::encodeName(m_dir.path() + QStringLiteral("/settings")));
    // Shows that the variable took effect. Otherwise the tests would read, write and delete files
    // in the temporary folder shared with other programs.
    QCOMPARE(QDir::tempPath(), m_dir.path() + QStringLiteral("/tmp"));
}

void TestTextEditor::init()
{
    // Some rows write convertText, and the setting outlives the row. Removing it lets each row
    // start from the default.
    Nwt::removeLocalSetting(QString(), QStringLiteral("convertText"));
}

void TestTextEditor::convertDosText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // These are bytes of the DOS code pages read as Latin-1: 0x81 is ü there and 0xE1 is ß, so
    // "Gr", U+0081, U+00E1, "e" becomes "Grüße".
    QTest::newRow("dos umlauts") << QStringLiteral("Gr\u0081\u00e1e \u0084\u0094\u008e\u0099\u009a")
                                 << QStringLiteral("Grüße äöÄÖÜ");
    // 245 is 0xF5, in Latin-1 the letter õ. The conversion turns it into ä, so a real õ in a text
    // does not survive.
    QTest::newRow("245 is ä too") << QStringLiteral("B\u00f5r") << QStringLiteral("Bär");
    // UTF-8 bytes read as single characters: ü is C3 BC and shows as "Ã¼", ß is C3 9F and shows as
    // "ÃŸ". Each pair must become one letter again.
    QTest::newRow("twice encoded") << QStringLiteral("MÃ¼ller GrÃ¶ÃŸe Ãœbung Ã–l KÃ¤se")
                                   << QStringLiteral("Müller Größe Übung Öl Käse");
    // The replacements change the length: the euro sign becomes three letters and the tab three
    // blanks, so positions in the old text do not fit the new one.
    QTest::newRow("euro, quotes, tab") << QStringLiteral("10 €\t„so“") << QStringLiteral("10 EUR   \"so\"");
    QTest::newRow("others stay") << QStringLiteral("plain ascii, é and ñ") << QStringLiteral("plain ascii, é and ñ");
    QTest::newRow("empty") << QString() << QString();
}

void TestTextEditor::convertDosText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Nwt::convertDosText(input), expected);
}

void TestTextEditor::latin9()
{
    // 0xA4, 0xA6 and 0xBD are places where ISO-8859-15 differs from Latin-1, while 0xE4 is ä in
    // both. A plain Latin-1 conversion would fail on three of the four.
    QCOMPARE(Nwt::fromLatin9(QByteArray("\xA4 \xE4 \xA6 \xBD")), QStringLiteral("€ ä Š œ"));
    QCOMPARE(Nwt::toLatin9(QStringLiteral("€ ä Š œ")), QByteArray("\xA4 \xE4 \xA6 \xBD"));
    // The Latin-1 currency sign and a Cyrillic letter have no Latin-9 byte.
    QCOMPARE(Nwt::toLatin9(QStringLiteral("\u00a4Ж")), QByteArray("??"));
}

void TestTextEditor::loadAndSave_data()
{
    // An empty value means that the setting is not written at all, which tests the default.
    QTest::addColumn<QString>("convertText");
    QTest::addColumn<bool>("iso");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("saved");
    // The repaired letter is saved as 0xFC, the ISO-8859-15 byte for ü, so loading and saving
    // alone already changes the file.
    QTest::newRow("0x81 converted") << QString() << true << QByteArray("Gr\x81n") << QStringLiteral("Grün")
                                    << QByteArray("Gr\xFCn");
    QTest::newRow("0x81 kept with convertText 2")
        << QStringLiteral("2") << true << QByteArray("Gr\x81n") << QStringLiteral("Gr\u0081n") << QByteArray("Gr\x81n");
    QTest::newRow("tab and euro, iso") << QString() << true << QByteArray("a\tb \xA4") << QStringLiteral("a   b EUR")
                                       << QByteArray("a   b EUR");
    QTest::newRow("tab and euro, utf-8") << QStringLiteral("1") << false << QByteArray("a\tb \xE2\x82\xAC")
                                         << QStringLiteral("a   b EUR") << QByteArray("a   b EUR");
    // With the value 2 the file comes back byte for byte, with its tab and the three bytes of the
    // euro sign.
    QTest::newRow("tab and euro kept with convertText 2")
        << QStringLiteral("2") << false << QByteArray("a\tb \xE2\x82\xAC") << QStringLiteral("a\tb €")
        << QByteArray("a\tb \xE2\x82\xAC");
}

void TestTextEditor::loadAndSave()
{
    QFETCH(QString, convertText);
    QFETCH(bool, iso);
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QByteArray, saved);
    if (!convertText.isEmpty())
        Nwt::writeLocalSetting(QString(), QStringLiteral("convertText"), convertText);
    writeTemp(QStringLiteral("note.txt"), file);
    TextEditorWidget editor(QStringLiteral("note.txt"), iso);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(editor.loadFile());
    QCOMPARE(editor.editor()->toPlainText(), shown);
    // The repair during loading changes the text but must not count as an edit, or closing would
    // ask about changes the user never made.
    QVERIFY(!editor.isModified());
    QCOMPARE(editor.windowTitle(), QStringLiteral("QUENDA - Text Editor"));
    // Saving writes the file although the text is unmodified. The rows with a repair depend on
    // that.
    QVERIFY(editor.saveFile());
    QCOMPARE(readTemp(QStringLiteral("note.txt")), saved);
}

void TestTextEditor::closingAnswersOnce_data()
{
    QTest::addColumn<bool>("modify");
    // An empty button means that no question may come up and the close goes straight through.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::newRow("not modified: answers at once") << false << QString() << true << QByteArray("old");
    QTest::newRow("modified, Apply saves") << true << QStringLiteral("Apply") << true << QByteArray("new old");
    QTest::newRow("modified, Discard keeps file") << true << QStringLiteral("Discard") << true << QByteArray("old");
    // Cancel is the only row without an answer: the window stays, and the program goes on waiting.
    QTest::newRow("modified, Cancel keeps editing") << true << QStringLiteral("Cancel") << false << QByteArray("old");
}

void TestTextEditor::closingAnswersOnce()
{
    QFETCH(bool, modify);
    QFETCH(QString, button);
    QFETCH(bool, answered);
    QFETCH(QByteArray, fileAfter);
    writeTemp(QStringLiteral("close.txt"), "old");
    QPointer<TextEditorWidget> editor = new TextEditorWidget(QStringLiteral("close.txt"), true);
    QSignalSpy answers(editor.data(), &TextEditorWidget::answered);
    QVERIFY(editor->loadFile());
    editor->show();
    if (modify) {
        // With the cursor at the start, "new " lands before "old", which gives the "new old"
        // expected in the file after Apply.
        editor->editor()->moveCursor(QTextCursor::Start);
        editor->editor()->insertPlainText(QStringLiteral("new "));
        QCOMPARE(editor->windowTitle(), QStringLiteral("QUENDA - Text Editor - modified"));
    }
    editor->close(); // as the window manager does
    if (!button.isEmpty()) {
        // close() has returned, but the window is still there and nothing has been answered: the
        // decision now lies with the question.
        QVERIFY(editor && editor->isVisible());
        QVERIFY(answers.isEmpty());
        QVERIFY(editor->modifiedQuestion());
        click(editor->modifiedQuestion(), button);
    }
    // Outside an event loop, objects waiting for deletion stay alive. This call deletes them now,
    // so that the QPointer shows the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers.size(), answered ? 1 : 0);
    if (answered) {
        QCOMPARE(answers.at(0).at(0).toString(), kReplyOne);
        QVERIFY(!editor);
    } else {
        QVERIFY(editor && editor->isVisible());
        // After Cancel nobody else deletes the editor.
        delete editor.data();
    }
    QCOMPARE(readTemp(QStringLiteral("close.txt")), fileAfter);
    // By now a window width has been stored in the settings.
    QCOMPARE(Nwt::readSetting(QStringLiteral("QUENDA-Editor"), QStringLiteral("width")).toInt() > 0, true);
}

void TestTextEditor::questionKeys_data()
{
    QTest::addColumn<int>("key");
    // False sends the key at once, true only after the question has settled as the active window.
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QByteArray>("fileAfter");
    // At once: the key reaches the question before the window system has made it the active window.
    QTest::newRow("Escape at once discards") << int(Qt::Key_Escape) << false << QByteArray("old");
    QTest::newRow("Escape discards") << int(Qt::Key_Escape) << true << QByteArray("old");
    QTest::newRow("F12 at once applies") << int(Qt::Key_F12) << false << QByteArray("new old");
    QTest::newRow("F12 applies") << int(Qt::Key_F12) << true << QByteArray("new old");
}

void TestTextEditor::questionKeys()
{
    QFETCH(int, key);
    QFETCH(bool, settled);
    QFETCH(QByteArray, fileAfter);
    writeTemp(QStringLiteral("keys.txt"), "old");
    QPointer<TextEditorWidget> editor = new TextEditorWidget(QStringLiteral("keys.txt"), true);
    QSignalSpy answers(editor.data(), &TextEditorWidget::answered);
    QVERIFY(editor->loadFile());
    editor->show();
    // The typed keys need the editor window to be active, which the window system grants only some
    // time after show().
    QVERIFY(QTest::qWaitForWindowActive(editor.data()));
    editor->editor()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(editor->editor(), QStringLiteral("new "));
    editor->close();
    QPointer<Dialog> question = editor->modifiedQuestion();
    pressOnQuestion(question, key, settled);
    // A failed check inside the helper returns only from the helper. Without this test the
    // function would go on with a question that never got its key.
    if (QTest::currentTestFailed())
        return;
    // The answer may need a few rounds of the event loop, so the check is repeated until it holds
    // or times out.
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(answers.at(0).at(0).toString(), kReplyOne);
    QTRY_VERIFY(!editor);
    QVERIFY(!question);
    QCOMPARE(readTemp(QStringLiteral("keys.txt")), fileAfter);
    // Leaves time for a second answer that might arrive late, for example if the key were handled
    // by both the question and the editor.
    QTest::qWait(200);
    QCOMPARE(answers.size(), 1);
}

void TestTextEditor::programClosesModifiedEditor()
{
    writeTemp(QStringLiteral("prog.txt"), "x");
    QPointer<TextEditorWidget> editor = new TextEditorWidget(QStringLiteral("prog.txt"), true);
    QSignalSpy answers(editor.data(), &TextEditorWidget::answered);
    QVERIFY(editor->loadFile());
    editor->show();
    editor->editor()->insertPlainText(QStringLiteral("y"));
    // A close ordered by the program does not ask, even with unsaved text: the answer is out
    // before the call returns.
    editor->closeEditor();
    QCOMPARE(answers.size(), 1);
    QVERIFY(!editor->isVisible());
    // Closing again, by the program or by the window, must not send a second answer. The editor
    // can still be used here because no event loop has run since the first close.
    editor->closeEditor();
    editor->close();
    QCOMPARE(answers.size(), 1);
    delete editor.data();
}

void TestTextEditor::failedSaveKeepsWindowAndAnswersNothing()
{
    // A folder of the file's name cannot be written as a file.
    QDir(QDir::tempPath()).mkpath(QStringLiteral("blocked.txt"));
    // The file is never loaded, so the editor starts empty and unmodified under a name that is a
    // folder.
    TextEditorWidget editor(QStringLiteral("blocked.txt"), true);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy answers(&editor, &TextEditorWidget::answered);
    editor.show();
    // Unmodified text: nothing but the failed save stands between OK and the answer.
    editor.closeOnAccept();
    QVERIFY(editor.isVisible());
    QVERIFY(answers.isEmpty());
    // The second round has modified text, which must stay both shown and marked as modified after
    // the failed save.
    editor.editor()->insertPlainText(QStringLiteral("text"));
    editor.closeOnAccept();
    QVERIFY(editor.isVisible());
    QVERIFY(editor.isModified());
    QVERIFY(answers.isEmpty());
    // The user learns why, and the text stays.
    auto* notice = editor.findChild<Dialog*>(QStringLiteral("saveNotice"));
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->messageText().contains(QLatin1String("blocked.txt")));
    QCOMPARE(editor.editor()->toPlainText(), QStringLiteral("text"));
}

void TestTextEditor::endedConnectionGetsNoAnswer()
{
    writeTemp(QStringLiteral("gone.txt"), "x");
    QPointer<TextEditorWidget> editor = new TextEditorWidget(QStringLiteral("gone.txt"), true);
    QSignalSpy answers(editor.data(), &TextEditorWidget::answered);
    QVERIFY(editor->loadFile());
    editor->show();
    // After this the editor has no program to answer. It still closes and is deleted as usual, but
    // silently.
    editor->detachFromProgram();
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor);
    QVERIFY(answers.isEmpty());
}

void TestTextEditor::searchMarksEveryOccurrence()
{
    writeTemp(QStringLiteral("search.txt"), "Kunde A\nKundennummer\nKunde B\n");
    TextEditorWidget editor(QStringLiteral("search.txt"), false);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(editor.loadFile());
    editor.openSearch();
    // The window is never shown, so isVisible() would be false. isVisibleTo() asks whether the bar
    // would show along with its window.
    QVERIFY(editor.searchBar()->isVisibleTo(&editor));
    editor.searchField()->setText(QStringLiteral("Kunde"));
    int marks = 0;
    for (const QTextEdit::ExtraSelection& s : editor.editor()->extraSelections()) {
        // Selected by the colour of the search marks, so that extra selections made for other
        // purposes are not counted.
        if (s.format.background().color() == QColor(QStringLiteral("#C0D9D9"))) {
            ++marks;
            QCOMPARE(s.cursor.selectedText(), QStringLiteral("Kunde"));
        }
    }
    // Three marks for two whole words: the marks also cover the beginning of "Kundennummer".
    QCOMPARE(marks, 3);
    // Forward finds whole words only: line 1, then line 3, skipping "Kundennummer".
    editor.forwardBackwardSearch(QStringLiteral("forward"));
    QCOMPARE(editor.editor()->textCursor().blockNumber(), 0);
    editor.forwardBackwardSearch(QStringLiteral("forward"));
    QCOMPARE(editor.editor()->textCursor().blockNumber(), 2);
    editor.forwardBackwardSearch(QStringLiteral("backward"));
    // Block numbers start at 0. Backward from "Kunde B" stops at block 1, "Kundennummer", so this
    // direction accepts parts of words, unlike forward.
    QCOMPARE(editor.editor()->textCursor().blockNumber(), 1);
}

void TestTextEditor::lineNumberAreaWidth_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("digits");
    QTest::newRow("empty") << 1 << 1;
    QTest::newRow("9 lines") << 9 << 1;
    QTest::newRow("10 lines") << 10 << 2;
    QTest::newRow("1000 lines") << 1000 << 4;
}

void TestTextEditor::lineNumberAreaWidth()
{
    QFETCH(int, lines);
    QFETCH(int, digits);
    TextEditor editor;
    QStringList text;
    // join() puts line breaks only between the entries, so n entries give exactly n blocks.
    for (int i = 0; i < lines; ++i)
        text << QString::number(i);
    editor.setPlainText(text.join(QLatin1Char('\n')));
    QCOMPARE(editor.blockCount(), lines);
    QCOMPARE(editor.lineNumberAreaWidth(), 3 + digits * editor.fontMetrics().horizontalAdvance(QLatin1Char('9')));
}

void TestTextEditor::wordWrapAtWidth()
{
    TextEditorWidget editor(QStringLiteral("wrap.txt"), false);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(editor.editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
    editor.setWrapColumn(40);
    QCOMPARE(editor.editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    const int forty = editor.editor()->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x')));
    // The strip with the line numbers takes its space from the same widget, so the minimum width
    // has to cover 40 characters and the strip.
    QVERIFY(editor.editor()->minimumWidth() > forty + editor.editor()->lineNumberAreaWidth());
}

void TestTextEditor::wordWrapAtTheProgramsColumns()
{
    TextEditorWidget editor(QStringLiteral("columns.txt"), false);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.setWrapColumn(40);
    // Sixteen words of four letters: 80 characters, wrapped at 40 even in a window three times as wide.
    editor.editor()->setPlainText(QString(QStringLiteral("abcd ")).repeated(16).trimmed());
    editor.resize(1400, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The window's layout gives the editor its width in an event of its own, which a busy machine
    // may not have reached when the window is exposed.
    QTRY_VERIFY(editor.editor()->width() > 2 * editor.editor()->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x'))));
    QTRY_COMPARE(editor.editor()->document()->firstBlock().layout()->lineCount(), 2);
    const QTextLayout* layout = editor.editor()->document()->firstBlock().layout();
    // Eight words with their blanks are exactly 40 characters, so the first line may be filled to
    // the limit but not beyond it.
    QVERIFY(layout->lineAt(0).textLength() <= 40);
}

void TestTextEditor::missingFileSaysSoAndAnswersNotEdited_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("answer");
    // Closing without saving answers 0, because no file was ever there. Once the user has saved a
    // text under that name, the answer is 1 as usual.
    QTest::newRow("closed unsaved") << false << "0";
    QTest::newRow("saved") << true << "1";
}

void TestTextEditor::missingFileSaysSoAndAnswersNotEdited()
{
    QFETCH(bool, save);
    QFETCH(QString, answer);
    // A leftover file of that name would make loadFile() succeed.
    QFile::remove(QDir::tempPath() + QStringLiteral("/never-sent.txt"));
    QPointer<TextEditorWidget> editor = new TextEditorWidget(QStringLiteral("never-sent.txt"), true);
    QSignalSpy answers(editor.data(), &TextEditorWidget::answered);
    QVERIFY(!editor->loadFile());
    editor->show();
    // loadFile() only returns false; the notice for the user is requested by this separate call,
    // here after the window is shown.
    editor->reportLoadFailure();
    auto* notice = editor->findChild<Dialog*>(QStringLiteral("loadNotice"));
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->messageText().contains(QLatin1String("never-sent.txt")));
    if (save) {
        editor->editor()->setPlainText(QStringLiteral("neu"));
        editor->closeOnAccept();
    } else {
        editor->close();
    }
    // The notice is still open at this point and must not hold the answer back.
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.at(0).at(0).toString(), QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>%1</SV></SVS></TRIGGERED>").arg(answer));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor);
}

void TestTextEditor::insertDateAtTheCursor()
{
    TextEditorWidget editor(QStringLiteral("datum.txt"), false);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.setAuthorName(QStringLiteral("Meier"));
    editor.editor()->setPlainText(QStringLiteral("Anruf\nRest"));
    QTextCursor cursor = editor.editor()->textCursor();
    // "Anruf" and its line break take positions 0 to 5.
    cursor.setPosition(6); // start of the second line
    editor.editor()->setTextCursor(cursor);
    const QDateTime before = QDateTime::currentDateTime();
    editor.insertDate();
    const QString text = editor.editor()->toPlainText();
    static const QRegularExpression stamp(
        QStringLiteral("^Anruf\n(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d) Meier: Rest$"));
    const QRegularExpressionMatch match = stamp.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    const QDateTime written = QDateTime::fromString(match.captured(1), QStringLiteral("dd.MM.yyyy hh:mm"));
    // The stamp has no seconds: written at 10:15:59 it reads back as 10:15:00, 59 seconds early.
    // Two minutes leave room for that and for a slow machine.
    QVERIFY(qAbs(written.secsTo(before)) < 120);
    // The user types on after the stamp.
    QCOMPARE(editor.editor()->textCursor().position(), text.indexOf(QStringLiteral("Rest")));
}

void TestTextEditor::saveAsWritesTheShownText_data()
{
    QTest::addColumn<bool>("iso");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("expected");
    // Saved or not, with its lines and angle brackets: "<b>" is text here, not markup.
    QTest::newRow("txt, ISO-8859-15") << true << "copy.txt" << QByteArray("neu\nalt <b> \xA4\n");
    QTest::newRow("txt from UTF-8 file, ISO-8859-15") << false << "copy.txt" << QByteArray("neu\nalt <b> \xA4\n");
    QTest::newRow("html, the file's ISO-8859-15") << true << "copy.html" << QByteArray("neu\nalt <b> \xA4\n");
    QTest::newRow("html, the file's UTF-8") << false << "copy.html" << QByteArray("neu\nalt <b> \xE2\x82\xAC\n");
}

void TestTextEditor::saveAsWritesTheShownText()
{
    QFETCH(bool, iso);
    QFETCH(QString, target);
    QFETCH(QByteArray, expected);
    // With the default conversion the euro sign would turn into "EUR" on loading, and the rows
    // could no longer tell the encodings apart.
    Nwt::writeLocalSetting(QString(), QStringLiteral("convertText"), QStringLiteral("2"));
    writeTemp(QStringLiteral("saveas.txt"), iso ? QByteArray("alt <b> \xA4\n") : QByteArray("alt <b> \xE2\x82\xAC\n"));
    TextEditorWidget editor(QStringLiteral("saveas.txt"), iso);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(editor.loadFile());
    editor.editor()->moveCursor(QTextCursor::Start);
    editor.editor()->insertPlainText(QStringLiteral("neu\n"));
    // One level above the temporary folder, still inside m_dir, so the copy is kept apart from the
    // editor's own file and is cleaned up with the rest.
    const QString path = QDir::tempPath() + QStringLiteral("/../") + target;
    QVERIFY(editor.saveAs(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
    // The editor's own file is untouched until the user saves it.
    QVERIFY(editor.isModified());
    QVERIFY(!readTemp(QStringLiteral("saveas.txt")).startsWith("neu"));
    // No notice after the successful copy, so the one found below must come from the failed
    // attempt.
    QVERIFY(!editor.findChild<Dialog*>(QStringLiteral("saveNotice")));
    // Missing folders are not created; saveAs() reports the failure by its result as well as by
    // the notice.
    QVERIFY(!editor.saveAs(QDir::tempPath() + QStringLiteral("/no/such/folder/x.txt")));
    auto* notice = editor.findChild<Dialog*>(QStringLiteral("saveNotice"));
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->messageText().contains(QLatin1String("/no/such/folder/x.txt")));
}

// The editors are widgets, so this test needs a full QApplication and a platform to show windows
// on.
QTEST_MAIN(TestTextEditor)
#include "test_texteditor.moc"
