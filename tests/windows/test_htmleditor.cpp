// The HTML editor: the program's style classes become inline styles, formatting toggles, the
// preview framed by header and footer, and the one "closed" the waiting program gets.
#include "menus/dialog.h"
#include "windows/editorfiles.h"
#include "windows/htmleditor.h"
#include "windows/htmlstyles.h"
#include "windowstestsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

using namespace WindowsTest;

// The editors work on file names inside a private temporary directory, which writeTemp and
// readTemp also use. It is not emptied between tests, so tests that write a document use names of
// their own. Editors are held in two ways: tests about closing create them on the heap, let them
// delete themselves and watch that through a QPointer, while the others keep them on the stack
// with WA_DeleteOnClose switched off.
class TestHtmlEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void styles_data();
    void styles();
    void redClassShownRedAndSavedInline();
    void boldTwiceIsNormal();
    void formattingWithoutSelection_data();
    void formattingWithoutSelection();
    void formattingByKeys_data();
    void formattingByKeys();
    void preview_data();
    void preview();
    void closing_data();
    void closing();
    void questionKeys_data();
    void questionKeys();
    void failedSaveKeepsEditorOpen();
    void htmlToLatin1_data();
    void htmlToLatin1();
    void savedTextKeepsEverySign();
    void insertPicture();

private:
    // The editors see only the "tmp" folder below it; the directory itself can hold files that lie
    // outside their reach, such as the source picture in insertPicture().
    QTemporaryDir m_dir;
};

void TestHtmlEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Created before TMPDIR names it, since the editors write into this folder and do not get it
    // made for them here.
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    // QDir::tempPath() reads TMPDIR on Unix, so this sends the temporary files of the whole
    // process into the private folder.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path() + QStringLiteral("/tmp")));
    // Header and footer stay in place for all tests. The header carries an "images/" path so that
    // preview() can check that paths in the frame are rewritten, not only those in the letter.
    writeTemp(QStringLiteral("kopf.html"), "<div>HEADER <img src=\"images/logo.png\"></div>");
    writeTemp(QStringLiteral("fuss.html"), "<div>FOOTER</div>");
}

void TestHtmlEditor::styles_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // A heading becomes a paragraph with inline style, and its closing tag changes along with it.
    QTest::newRow("h1") << "<h1>T</h1>"
                        << "<p style=\"font-size:24px; color:#224488; font-family:'Open Sans'; font-weight:350; "
                           "margin-top:30;\">T</p>";
    QTest::newRow("h4") << "<h4>T</h4>"
                        << "<p style=\" font-size:18px; color:#ee0000; font-style:italic; font-weight:800;\">T</p>";
    // Without its opening tag a closing tag is left alone, so the conversion works on pairs.
    QTest::newRow("closing tag alone stays") << "a</h2>"
                                             << "a</h2>";
    QTest::newRow("span rot") << "<span class=\"rot\">x</span>"
                              << "<span style=\"color:#FF0000;\">x</span>";
    QTest::newRow("span butt") << "<span class=\"butt\">x</span>"
                               << "<span style=\"color:#008989;font-weight:800;\">x</span>";
    // The div is recognised by its id, the spans above by their class.
    QTest::newRow("div hinweis") << "<div id=\"hinweis\">x</div>"
                                 << "<div style=\"color:#335599; font-size:18px; font-weight:500; "
                                    "font-style:italic;\">x</div>";
    // The same class that colours a span has no effect on a paragraph.
    QTest::newRow("class only on other element stays") << "<p class=\"rot\">x</p>"
                                                       << "<p class=\"rot\">x</p>";
    // Each item is wrapped in a list of its own, so two items give two lists and not one with two
    // entries.
    QTest::newRow("list items") << "<li>a</li><li>b</li>"
                                << "<ul><li>a</li></ul><ul><li>b</li></ul>";
    QTest::newRow("plain text") << "nichts"
                                << "nichts";
}

// Compares the exact output, so blanks and the order of the style properties count too.
void TestHtmlEditor::styles()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Nwt::inlineHtmlStyles(input), expected);
}

void TestHtmlEditor::redClassShownRedAndSavedInline()
{
    // The byte E4 is "ä" in Latin-1 and would not be valid UTF-8 here, so the test also fixes the
    // encoding used for reading.
    writeTemp(QStringLiteral("brief.html"), "<p>Hallo <span class=\"rot\">Achtung</span> \xE4</p>");
    QPointer<HtmlEditor> editor = new HtmlEditor(QStringLiteral("brief.html"));
    QVERIFY(editor->loadFile());
    QCOMPARE(editor->windowTitle(), QStringLiteral("brief.html - NWT HTML Editor"));
    // Turning classes into inline styles while loading must not count as a change by the user.
    QVERIFY(!editor->isModified());
    QTextCursor cursor = editor->textEdit()->document()->find(QStringLiteral("Achtung"));
    // After find() the cursor stands at the end of the match, and charFormat() gives the format of
    // the character before it, the last letter of "Achtung".
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
    QVERIFY(editor->textEdit()->toPlainText().contains(QStringLiteral("ä")));
    // The text is unmodified, yet closeEditor() writes the file: the class in it is replaced by
    // the inline colour.
    editor->closeEditor();
    const QByteArray saved = readTemp(QStringLiteral("brief.html"));
    QVERIFY(!saved.contains("class=\"rot\""));
    // Lower case on both sides, so the check does not depend on how the hex digits are written.
    QVERIFY(saved.toLower().contains("color:#ff0000"));
    QVERIFY(saved.contains("\xE4"));
    // Closing only posts the deletion. No event loop runs here, so the event is delivered by hand
    // before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor);
}

void TestHtmlEditor::boldTwiceIsNormal()
{
    // The file does not exist and is never loaded; the text is set directly.
    HtmlEditor editor(QStringLiteral("none.html"));
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.textEdit()->setPlainText(QStringLiteral("Wort"));
    editor.textEdit()->selectAll();
    editor.boldClicked();
    // With everything selected the cursor reports the format of the last selected character.
    QCOMPARE(editor.textEdit()->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    editor.boldClicked();
    QCOMPARE(editor.textEdit()->textCursor().charFormat().fontWeight(), int(QFont::Normal));
    editor.italicClicked();
    QVERIFY(editor.textEdit()->textCursor().charFormat().fontItalic());
    // Only the result of both calls counts: a "0" before the "18" must not keep the size from
    // ending at 18.
    editor.textSize(QStringLiteral("0"));
    editor.textSize(QStringLiteral("18"));
    QCOMPARE(editor.textEdit()->textCursor().charFormat().fontPointSize(), 18.0);
    // Leaves no none.html behind and asks no question about the changed text.
    editor.closeEditorWithoutSave();
}

// The key travels as an int column and is cast back to Qt::Key when it is pressed.
void TestHtmlEditor::formattingByKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("format");
    QTest::newRow("Ctrl+B bold") << int(Qt::Key_B) << "bold";
    QTest::newRow("Ctrl+I italic") << int(Qt::Key_I) << "italic";
    QTest::newRow("Ctrl+U underline") << int(Qt::Key_U) << "underline";
}

// The selected word is formatted by key while the text keeps the keyboard.
void TestHtmlEditor::formattingByKeys()
{
    QFETCH(int, key);
    QFETCH(QString, format);
    HtmlEditor editor(QStringLiteral("none.html"));
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    editor.show();
    editor.activateWindow();
    // Shortcuts are matched only in the active window, so being visible is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.textEdit()->setPlainText(QStringLiteral("Wort"));
    editor.textEdit()->selectAll();
    editor.textEdit()->setFocus();
    // The key goes to the text and not to the button, which is the path a user's shortcut takes.
    QTest::keyClick(editor.textEdit(), Qt::Key(key), Qt::ControlModifier);
    // A button pressed by its key shows itself pressed for a moment before it acts.
    auto chars = [&editor] { return editor.textEdit()->textCursor().charFormat(); };
    // Waits until any of the three formats appears. The comparisons after it then prove that it is
    // the expected one and that the other two are off.
    QTRY_COMPARE(chars().fontWeight() == QFont::Bold || chars().fontItalic() || chars().fontUnderline(), true);
    QCOMPARE(chars().fontWeight() == QFont::Bold, format == QLatin1String("bold"));
    QCOMPARE(chars().fontItalic(), format == QLatin1String("italic"));
    QCOMPARE(chars().fontUnderline(), format == QLatin1String("underline"));
    // The shortcut must neither type its letter nor replace the selected word.
    QCOMPARE(editor.textEdit()->toPlainText(), QStringLiteral("Wort"));
    editor.closeEditorWithoutSave();
}

void TestHtmlEditor::formattingWithoutSelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("bold") << "bold";
    QTest::newRow("italic") << "italic";
    QTest::newRow("underline") << "underline";
    // "size" matches none of the named buttons and so takes the last branch in the test.
    QTest::newRow("size 18") << "size";
}

void TestHtmlEditor::formattingWithoutSelection()
{
    QFETCH(QString, button);
    HtmlEditor editor(QStringLiteral("none.html"));
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    // The blank at the end keeps the typed "neu" apart from "Wort", so each can be found and
    // checked alone.
    editor.textEdit()->setPlainText(QStringLiteral("Wort "));
    editor.textEdit()->moveCursor(QTextCursor::End);
    // No selection: what the user types next gets the format, as in any word processor.
    if (button == QLatin1String("bold"))
        editor.boldClicked();
    else if (button == QLatin1String("italic"))
        editor.italicClicked();
    else if (button == QLatin1String("underline"))
        editor.underlineClicked();
    else
        editor.textSize(QStringLiteral("18"));
    // Sent as key events, so the text takes the edit's own typing path and gets the format waiting
    // at the cursor.
    QTest::keyClicks(editor.textEdit(), QStringLiteral("neu"));
    QTextCursor typed = editor.textEdit()->document()->find(QStringLiteral("neu"));
    // find() returns a null cursor when nothing matches, and its format would say nothing about
    // the typed word.
    QVERIFY(!typed.isNull());
    const QTextCharFormat format = typed.charFormat();
    if (button == QLatin1String("bold"))
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
    else if (button == QLatin1String("italic"))
        QVERIFY(format.fontItalic());
    else if (button == QLatin1String("underline"))
        QVERIFY(format.fontUnderline());
    else
        QCOMPARE(format.fontPointSize(), 18.0);
    // The text before keeps its look.
    const QTextCharFormat before = editor.textEdit()->document()->find(QStringLiteral("Wort")).charFormat();
    // A format applied to the whole word or paragraph instead of the cursor position would show up
    // here.
    QVERIFY(before.fontWeight() != QFont::Bold && !before.fontItalic() && !before.fontUnderline());
}

// Header and footer are documents the user can edit as well. Their own preview must not be framed,
// or the header would appear around itself.
void TestHtmlEditor::preview_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("framed");
    QTest::newRow("letter is framed") << "brief2.html" << true;
    QTest::newRow("kopf.html alone") << "kopf.html" << false;
    QTest::newRow("fuss.html alone") << "fuss.html" << false;
}

void TestHtmlEditor::preview()
{
    QFETCH(QString, fileName);
    QFETCH(bool, framed);
    // kopf.html and fuss.html begin with "<div>" and keep what initTestCase() wrote. Only the
    // letter, which does not exist yet in its row, is written here.
    if (!readTemp(fileName).startsWith("<div>"))
        writeTemp(fileName, "<p>Text <img src=\"images/x.png\"></p>");
    HtmlEditor editor(fileName);
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(editor.loadFile());
    const QString path = editor.writePreview();
    // The preview is a file of its own beside the document, for example "previewbrief2.html", so
    // the document is not overwritten.
    QCOMPARE(path, Nwt::temporaryFile(QStringLiteral("preview") + fileName));
    const QString preview = QString::fromLatin1(readTemp(QStringLiteral("preview") + fileName));
    // The relative picture paths are rewritten in the letter's text and in the header alike.
    QVERIFY(!preview.contains(QLatin1String("images/")));
    QCOMPARE(preview.startsWith(QLatin1String("<div>HEADER")), framed);
    QCOMPARE(preview.endsWith(QLatin1String("<div>FOOTER</div>")), framed);
    // Qt's toHtml() puts "qrichtext" into the head of a complete document. It is missing from a
    // framed preview, where only the content stands between header and footer, and present when
    // the file is shown alone.
    QCOMPARE(preview.contains(QLatin1String("qrichtext")), !framed);
}

// An empty button name means that no question is expected. With Cancel the editor still closes;
// only the change is dropped.
void TestHtmlEditor::closing_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("savedChange");
    QTest::newRow("not modified closes at once") << false << QString() << false;
    QTest::newRow("modified, Ok saves") << true << QStringLiteral("Ok") << true;
    QTest::newRow("modified, Cancel closes without saving") << true << QStringLiteral("Cancel") << false;
}

void TestHtmlEditor::closing()
{
    QFETCH(bool, modify);
    QFETCH(QString, button);
    QFETCH(bool, savedChange);
    // Written again for each row, because the Ok row leaves a changed file behind.
    writeTemp(QStringLiteral("close.html"), "<p>alt</p>");
    QPointer<HtmlEditor> editor = new HtmlEditor(QStringLiteral("close.html"));
    QSignalSpy closed(editor.data(), &HtmlEditor::closed);
    QVERIFY(editor->loadFile());
    editor->show();
    if (modify) {
        // Inserted at the end, so a saved change reads "alt neu" in one piece and can be searched
        // for as such.
        editor->textEdit()->moveCursor(QTextCursor::End);
        editor->textEdit()->insertPlainText(QStringLiteral(" neu"));
        QCOMPARE(editor->windowTitle(), QStringLiteral("close.html - NWT HTML Editor - Modified"));
    }
    // Goes through the close event, as the window's own close button does. With a modified text
    // the event is refused and the question comes up instead.
    editor->close();
    if (!button.isEmpty()) {
        QVERIFY(editor->isVisible());
        // The program must hear nothing while the question is still open.
        QVERIFY(closed.isEmpty());
        click(editor->modifiedQuestion(), button);
    }
    // The signal comes exactly once, whether or not a question was asked before.
    QCOMPARE(closed.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor);
    QCOMPARE(readTemp(QStringLiteral("close.html")).contains("alt neu"), savedChange);
}

void TestHtmlEditor::questionKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<bool>("savedChange");
    // At once: the key reaches the question before the window system has made it the active window.
    QTest::newRow("F12 at once saves") << int(Qt::Key_F12) << false << true;
    QTest::newRow("F12 saves") << int(Qt::Key_F12) << true << true;
    QTest::newRow("Escape at once closes without saving") << int(Qt::Key_Escape) << false << false;
    QTest::newRow("Escape closes without saving") << int(Qt::Key_Escape) << true << false;
}

void TestHtmlEditor::questionKeys()
{
    QFETCH(int, key);
    QFETCH(bool, settled);
    QFETCH(bool, savedChange);
    writeTemp(QStringLiteral("keys.html"), "<p>alt</p>");
    QPointer<HtmlEditor> editor = new HtmlEditor(QStringLiteral("keys.html"));
    QSignalSpy closed(editor.data(), &HtmlEditor::closed);
    QVERIFY(editor->loadFile());
    editor->show();
    // The typed text needs the keyboard, so the editor has to be active first.
    QVERIFY(QTest::qWaitForWindowActive(editor.data()));
    editor->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->textEdit(), QStringLiteral(" neu"));
    editor->close();
    // Held in a QPointer, because the question disappears together with the editor and its end is
    // checked below.
    QPointer<Dialog> question = editor->modifiedQuestion();
    pressOnQuestion(question, key, settled);
    // A failed check inside the helper only leaves the helper. Without this the test would go on
    // waiting for an answer that cannot come.
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(closed.size(), 1);
    // The waiting macro runs the event loop, which also carries out the posted deletion.
    QTRY_VERIFY(!editor);
    QVERIFY(!question);
    QCOMPARE(readTemp(QStringLiteral("keys.html")).contains("alt neu"), savedChange);
    // Gives a late second "closed" the time to arrive, for instance from the key being handled
    // twice.
    QTest::qWait(200);
    QCOMPARE(closed.size(), 1);
}

void TestHtmlEditor::failedSaveKeepsEditorOpen()
{
    // A folder with the file's name makes opening it for writing fail.
    QDir(QDir::tempPath()).mkpath(QStringLiteral("blocked.html"));
    HtmlEditor editor(QStringLiteral("blocked.html"));
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy closed(&editor, &HtmlEditor::closed);
    editor.show();
    editor.textEdit()->setPlainText(QStringLiteral("x"));
    // Has to be announced before the save. If the message does not come, the test fails.
    QTest::ignoreMessage(QtDebugMsg, "cannot open html file for save.");
    editor.closeEditor();
    // closeEditor() normally ends the editor. After a failed save the window stays and "closed" is
    // held back, so the program does not go on with a file that was never written.
    QVERIFY(editor.isVisible());
    QVERIFY(closed.isEmpty());
    QVERIFY(!editor.isSaved());
    // The user is told, and the text is still there to save elsewhere.
    auto* notice = editor.findChild<Dialog*>(QStringLiteral("saveNotice"));
    // The notice is found by its object name among the editor's children, and it has to name the
    // file.
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->messageText().contains(QLatin1String("blocked.html")));
    QCOMPARE(editor.textEdit()->toPlainText(), QStringLiteral("x"));
}

void TestHtmlEditor::htmlToLatin1_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "<p>a</p>" << QByteArray("<p>a</p>");
    QTest::newRow("latin-1 letters stay bytes") << QStringLiteral("f\u00fcr \u00c4") << QByteArray("f\xFCr \xC4");
    // The euro sign has no Latin-1 byte and becomes a decimal reference: U+20AC is 8364.
    QTest::newRow("euro as reference") << QStringLiteral("5 \u20ac") << QByteArray("5 &#8364;");
    // This sign takes two UTF-16 units in a QString. They have to be joined before the number is
    // written, giving 128512 for U+1F600; handled one by one they would yield two meaningless
    // references.
    QTest::newRow("beyond the BMP as one reference") << QStringLiteral("a\U0001F600b") << QByteArray("a&#128512;b");
    QTest::newRow("empty") << QString() << QByteArray();
    // Qt names UTF-8 in the head. Left like that, a reader would take the single byte E4 for
    // broken UTF-8, so the name is changed to match the bytes.
    QTest::newRow("the head names the encoding") << QStringLiteral("<head><meta charset=\"utf-8\" /></head>\u00e4")
                                                 << QByteArray("<head><meta charset=\"iso-8859-1\" /></head>\xE4");
}

void TestHtmlEditor::htmlToLatin1()
{
    QFETCH(QString, html);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Nwt::htmlToLatin1(html), bytes);
}

void TestHtmlEditor::savedTextKeepsEverySign()
{
    writeTemp(QStringLiteral("zeichen.html"), "<p>alt</p>");
    QPointer<HtmlEditor> editor = new HtmlEditor(QStringLiteral("zeichen.html"));
    QVERIFY(editor->loadFile());
    editor->textEdit()->moveCursor(QTextCursor::End);
    // The euro sign and the German quotation marks do not exist in Latin-1, while "ü" does, so
    // both ways of writing a sign are used.
    editor->textEdit()->insertPlainText(QStringLiteral(" 5 \u20ac f\u00fcr \u201eSie\u201c"));
    editor->closeEditor();
    const QByteArray saved = readTemp(QStringLiteral("zeichen.html"));
    // A question mark is what a plain conversion to Latin-1 puts in place of a sign it cannot
    // hold. On failure the saved file is printed.
    QVERIFY2(!saved.contains('?'), saved.constData());
    QVERIFY(saved.contains("f\xFCr"));
    // A second editor reads the file back, which shows that the references turn into the same
    // signs again.
    HtmlEditor again(QStringLiteral("zeichen.html"));
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(again.loadFile());
    QCOMPARE(again.textEdit()->toPlainText(), QStringLiteral("alt 5 \u20ac f\u00fcr \u201eSie\u201c"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor);
}

void TestHtmlEditor::insertPicture()
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString source = m_dir.path() + QStringLiteral("/bild.jpg");
    // A JPG outside the editors' folder, so the copy has to change both place and format.
    QVERIFY(picture.save(source, "JPG"));
    // Exists and has a picture's name but no picture in it, unlike the missing file, so the two
    // failures have different causes.
    writeTemp(QStringLiteral("kein-bild.png"), "no picture");
    HtmlEditor editor(QStringLiteral("bilder.html"));
    editor.setAttribute(Qt::WA_DeleteOnClose, false);
    // Each picture is copied as a PNG under its own number, also the same one twice.
    QVERIFY(editor.insertPicture(source));
    QVERIFY(editor.insertPicture(source));
    QVERIFY(!editor.insertPicture(m_dir.path() + QStringLiteral("/fehlt.png")));
    QVERIFY(!editor.insertPicture(Nwt::temporaryFile(QStringLiteral("kein-bild.png"))));
    // Comes after two refused pictures and must still become number 2: a failure uses up no
    // number.
    QVERIFY(editor.insertPicture(source));
    for (const char* name : { "bild-0.png", "bild-1.png", "bild-2.png" }) {
        const QImage copy(Nwt::temporaryFile(QLatin1String(name)));
        // An image that cannot be loaded has the size 0 x 0, so this also proves that the file
        // exists and is readable.
        QCOMPARE(copy.size(), QSize(8, 6));
        QVERIFY2(editor.textEdit()->toHtml().contains(QLatin1String(name)), name);
    }
    // Five calls, three of them successful, leave exactly the numbers 0 to 2.
    QVERIFY(!QFile::exists(Nwt::temporaryFile(QStringLiteral("bild-3.png"))));
    QVERIFY(editor.isModified());
}

QTEST_MAIN(TestHtmlEditor)
#include "test_htmleditor.moc"
