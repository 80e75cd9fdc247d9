/*
 * Builds the rich-text window and takes an HTML text from its file through a QTextEdit and back.
 * loadFile turns the Latin-1 bytes into inline-styled HTML for the editor, and closeEditor writes
 * the editor's HTML over the same file. The format slots put just the changed property into an
 * empty QTextCharFormat and merge it, so the other properties of the text survive. Closing ends in
 * closeEvent, which decides by m_modified and m_saved whether to ask first, so these flags have to
 * be right before close() is called.
 */
#include "windows/htmleditor.h"

#include "common/trace.h"
#include "menus/dialog.h"
#include "menus/notice.h"
#include "windows/editorfiles.h"
#include "windows/htmlstyles.h"
#include "windows/questionkeys.h"
#include "windows/webbrowser.h"
#include "windows/windownames.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>

HtmlEditor::HtmlEditor(const QString& fileName, QWidget* parent)
    : QMainWindow(parent)
    , m_fileName(fileName)
{
    NWT_TRACE(fileName);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("htmlEditor"));
    m_baseTitle = QStringLiteral("NWT HTML Editor");
    setWindowTitle(m_baseTitle);
    m_edit = new QTextEdit(this);
    m_edit->setStyleSheet(QStringLiteral("QTextEdit { color:#000000; text-decoration:none; font-family:'OpenSans'; "
                                         "font-weight:350; font-size:20; margin-left:10px; }"));
    setCentralWidget(m_edit);

    QToolBar* bar = addToolBar(tr("Format"));
    bar->setObjectName(QStringLiteral("formatBar"));
    // Returns the button so that a caller can keep it; an empty key leaves the button without a
    // shortcut.
    auto button = [this, bar](const QString& text, const QString& style, auto slot, const QKeySequence& key = {}) {
        auto* b = new QPushButton(text, bar);
        // The keys every word processor uses, so formatting needs no trip to the mouse.
        b->setShortcut(key);
        b->setMaximumWidth(35);
        b->setStyleSheet(style);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("B"), QStringLiteral(" QPushButton { font-weight: bold; font-size: 16px;} "),
        &HtmlEditor::boldClicked, QKeySequence(Qt::CTRL | Qt::Key_B));
    button(QStringLiteral("K"), QStringLiteral(" QPushButton { font-style: italic; font-size: 16px;} "),
        &HtmlEditor::italicClicked, QKeySequence(Qt::CTRL | Qt::Key_I));
    button(QStringLiteral("u"),
        QStringLiteral(" QPushButton { font-style: regular; text-decoration: underline; font-size: 16px;} "),
        &HtmlEditor::underlineClicked, QKeySequence(Qt::CTRL | Qt::Key_U));
    // Kept in a member because textColor repaints it. It starts black like the style sheet's text
    // and then shows the colour picked last, not the colour at the cursor.
    m_colorButton
        = button(QString(), QStringLiteral(" QPushButton { background-color: black;}"), &HtmlEditor::textColor);
    m_colorButton->setToolTip(tr("Colour"));
    m_sizes = new QComboBox(bar);
    for (int size : QFontDatabase::standardSizes())
        m_sizes->addItem(QString::number(size));
    // A font size that is not among the standard sizes matches no item, and the box keeps its
    // current one.
    m_sizes->setCurrentText(QString::number(QApplication::font().pointSize()));
    connect(m_sizes, &QComboBox::textActivated, this, &HtmlEditor::textSize);
    bar->addWidget(m_sizes);
    m_headings = new QComboBox(bar);
    for (int i = 1; i <= 4; ++i)
        m_headings->addItem(QStringLiteral("Ueberschrift ") + QString::number(i));
    // activated also fires when the same entry is picked again, so one heading level can be used
    // twice in a row. The index counts from 0, the level from 1.
    connect(m_headings, &QComboBox::activated, this, [this](int index) { setTitle(index + 1); });
    bar->addWidget(m_headings);
    auto* picture = new QPushButton(tr("Picture"), bar);
    connect(picture, &QPushButton::clicked, this, &HtmlEditor::appendScreenshot);
    bar->addWidget(picture);
    auto* preview = new QPushButton(tr("Preview"), bar);
    connect(preview, &QPushButton::clicked, this, &HtmlEditor::showPreview);
    bar->addWidget(preview);
    QAction* ok = bar->addAction(QIcon(QStringLiteral(":pics/editor-ok.png")), tr("&Ok"));
    ok->setShortcut(Qt::Key_F12);
    connect(ok, &QAction::triggered, this, &HtmlEditor::closeEditor);
    // Quit goes through closeEvent and so asks about unsaved changes, while Ok saves without
    // asking.
    connect(bar->addAction(QIcon(QStringLiteral(":pics/editor-beenden-ohne-speichern.png")), tr("&Quit")),
        &QAction::triggered, this, &QWidget::close);

    connect(m_edit, &QTextEdit::textChanged, this, &HtmlEditor::textIsChanged);
    resize(900, 650);
}

// loadFile and closeEditor share this path, so saving replaces the very file that was opened.
QString HtmlEditor::filePath() const
{
    return Nwt::temporaryFile(m_fileName);
}

bool HtmlEditor::loadFile()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        nwtDebug() << "cannot open file for read";
        return false;
    }
    {
        // Without the blocker setHtml would emit textChanged, and a freshly loaded text would
        // count as modified.
        const QSignalBlocker blocker(m_edit);
        // Latin-1 maps each byte to one character, so decoding cannot fail; htmlToLatin1 is the
        // way back when saving.
        m_edit->setHtml(Nwt::inlineHtmlStyles(QString::fromLatin1(file.readAll())));
    }
    m_baseTitle = m_fileName + QStringLiteral(" - ") + m_baseTitle;
    setWindowTitle(m_baseTitle);
    m_modified = false;
    return true;
}

void HtmlEditor::textIsChanged()
{
    m_modified = true;
    // The title is rebuilt from m_baseTitle each time, so the suffix does not pile up with every
    // keystroke.
    setWindowTitle(m_baseTitle + QStringLiteral(" - Modified"));
}

// The format at the cursor decides for the whole selection, so a partly bold selection becomes
// uniform. Without a selection the merged format applies to what is typed next.
void HtmlEditor::boldClicked()
{
    QTextCharFormat format;
    const int weight = m_edit->textCursor().charFormat().fontWeight();
    // Anything lighter than Bold (700) counts as not bold: a weight of 350 turns to 700, and 700
    // turns to Normal (400).
    format.setFontWeight(weight >= QFont::Bold ? QFont::Normal : QFont::Bold);
    m_edit->mergeCurrentCharFormat(format);
}

void HtmlEditor::italicClicked()
{
    QTextCharFormat format;
    format.setFontItalic(!m_edit->textCursor().charFormat().fontItalic());
    m_edit->mergeCurrentCharFormat(format);
}

void HtmlEditor::underlineClicked()
{
    QTextCharFormat format;
    format.setFontUnderline(!m_edit->textCursor().charFormat().fontUnderline());
    m_edit->mergeCurrentCharFormat(format);
}

void HtmlEditor::textSize(const QString& size)
{
    const double points = size.toDouble();
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    m_edit->mergeCurrentCharFormat(format);
}

void HtmlEditor::textColor()
{
    const QColor color = QColorDialog::getColor(m_edit->textColor(), this);
    // A cancelled colour dialog returns an invalid colour; text and button then stay as they are.
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(color);
    m_edit->mergeCurrentCharFormat(format);
    // name() gives the "#rrggbb" form a style sheet understands, for example "#ff0000" for pure
    // red.
    m_colorButton->setStyleSheet(
        QStringLiteral(" QPushButton { background-color:") + color.name() + QStringLiteral(";}"));
}

void HtmlEditor::setTitle(int level)
{
    QTextCursor cursor = m_edit->textCursor();
    const QString tag = QStringLiteral("h") + QString::number(level);
    // Replaces the selection by a heading with the same text. With level 2, "A & B" is inserted as
    // "<h2>A &amp; B</h2>"; unescaped, a "<" in the text would be read as markup. Passing both
    // values in one arg call keeps a "%1" within the selected text from being replaced.
    cursor.insertHtml(QStringLiteral("<%1>%2</%1>").arg(tag, cursor.selectedText().toHtmlEscaped()));
}

bool HtmlEditor::insertPicture(const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        nwtDebug() << "cannot open file for read";
        return false;
    }
    // The format is recognised from the bytes, not from the suffix; data that cannot be decoded
    // gives a null image, caught below.
    const QImage image = QImage::fromData(source.readAll());
    // The counter keeps pictures of the same name apart within this editor: "foto.jpg" inserted
    // twice becomes "foto-0.png" and "foto-1.png".
    const QString target = Nwt::temporaryFile(QFileInfo(path).completeBaseName() + QLatin1Char('-')
        + QString::number(m_pictureCounter) + QStringLiteral(".png"));
    if (image.isNull() || !image.save(target, "PNG")) {
        nwtDebug().noquote() << "cannot copy picture to " + target;
        return false;
    }
    // The document holds just the path of the copy, so the copy must exist before it is inserted.
    m_edit->textCursor().insertImage(target);
    ++m_pictureCounter;
    return true;
}

void HtmlEditor::appendScreenshot()
{
    const QString path
        = QFileDialog::getOpenFileName(this, tr("Open File"), QString(), tr("Images (*.png *.gif *.jpg *.tif)"));
    if (!path.isEmpty())
        insertPicture(path);
}

QString HtmlEditor::writePreview()
{
    // With the folder removed, "images/logo.png" becomes "logo.png", which the browser looks up
    // beside the preview file.
    const auto withoutImagesFolder = [](QString text) { return text.remove(QStringLiteral("images/")); };
    QString html = withoutImagesFolder(m_edit->toHtml());
    // A header or footer text is previewed by itself; framing it would show it twice.
    if (!m_fileName.contains(QLatin1String("kopf")) && !m_fileName.contains(QLatin1String("fuss"))) {
        auto part = [&withoutImagesFolder](const QString& name) {
            QFile file(Nwt::temporaryFile(name));
            // A frame file that cannot be read counts as empty, so the preview still appears
            // without that part.
            if (!file.open(QIODevice::ReadOnly)) {
                nwtDebug() << "Konnte nicht zum lesen oeffnen!!!";
                return QString();
            }
            return withoutImagesFolder(QString::fromLatin1(file.readAll()));
        };
        // Just the body content goes between the two parts, since the editor's HTML is a complete
        // document with a head of its own.
        html = part(QStringLiteral("kopf.html")) + Nwt::htmlBodyContent(html) + part(QStringLiteral("fuss.html"));
    }
    // A separate name, "previewbrief.html" for "brief.html", leaves the edited file untouched by a
    // preview.
    const QString path = Nwt::temporaryFile(QStringLiteral("preview") + m_fileName);
    QSaveFile file(path);
    const QByteArray bytes = Nwt::htmlToLatin1(html);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        nwtDebug() << "failed to save preview";
        return QString();
    }
    return path;
}

void HtmlEditor::showPreview()
{
    const QString path = writePreview();
    if (path.isEmpty())
        return;
    // m_preview is a QPointer and turns null when the browser is deleted, so a new one is made
    // then. It has no parent, which is why closeEvent closes it explicitly.
    if (!m_preview)
        m_preview = new WebBrowser;
    m_preview->loadUrl(QUrl::fromLocalFile(path));
    m_preview->show();
    m_preview->raise();
}

void HtmlEditor::closeEditor()
{
    // QSaveFile replaces the file at commit; if opening, writing or committing fails, the earlier
    // content stays.
    QSaveFile file(filePath());
    const QByteArray bytes = Nwt::htmlToLatin1(m_edit->toHtml());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        nwtDebug() << "cannot open html file for save.";
        // The window stays open with the text, so nothing the user wrote is lost.
        Nwt::showInformation(this, WindowNames::saveNotice,
            tr("The file %1 could not be saved (%2). Your text is kept in the editor.")
                .arg(m_fileName, file.errorString()));
        return;
    }
    // Must be set before close(), or closeEvent would ask about the changes just written.
    m_saved = true;
    close();
}

// Writes nothing: the flags let closeEvent pass without a question, and the file keeps its last
// saved content.
void HtmlEditor::closeEditorWithoutSave()
{
    m_saved = true;
    m_modified = false;
    close();
}

void HtmlEditor::closeEvent(QCloseEvent* event)
{
    if (m_modified && !m_saved) {
        // Ignoring the event keeps the window open; the answer to the question later calls close()
        // again.
        event->ignore();
        askBeforeClosing();
        return;
    }
    m_modified = false;
    if (m_question)
        m_question->deleteLater();
    if (m_preview)
        m_preview->close();
    event->accept();
    // A window can receive more than one close event, so m_closed guards the signal. The window is
    // deleted later, so receivers can still query it while closed() is being delivered.
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closed();
    }
}

void HtmlEditor::askBeforeClosing()
{
    // A further attempt to close while the question is open brings it to the front instead of
    // stacking a second one.
    if (m_question) {
        m_question->raise();
        return;
    }
    auto* question = new Dialog(tr("File is modified"), tr("Do you want to save changes?"), QString(),
        QStringLiteral("critical"), this, Qt::Dialog);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setObjectName(WindowNames::modifiedQuestion);
    question->applySkin();
    m_question = question;
    QPushButton* ok = question->createButton(1, tr("Ok"), tr("Ok"), QStringLiteral("ok_gruen.png"));
    ok->setShortcut(Qt::Key_F12);
    QPushButton* cancel = question->createButton(2, tr("Cancel"), tr("Cancel"), QStringLiteral("abbrechen_rot.png"));
    cancel->setShortcut(Qt::Key_Escape);
    // Runs before either answer is carried out, so the notice of a failed save does not compete
    // with an open question.
    auto finish = [question] {
        question->setClosing(true);
        question->close();
    };
    connect(ok, &QPushButton::clicked, this, [this, finish] {
        finish();
        closeEditor();
    });
    // Cancel gives up the changes and closes the editor; it does not lead back to editing.
    connect(cancel, &QPushButton::clicked, this, [this, finish] {
        finish();
        closeEditorWithoutSave();
    });
    QuestionKeys::install(question);
    question->show();
    // The user answers with a key at once (F12, Escape): the question takes the keyboard.
    question->activateWindow();
}

// Null before the first preview and after the browser has been deleted.
WebBrowser* HtmlEditor::previewBrowser() const
{
    return m_preview;
}

Dialog* HtmlEditor::modifiedQuestion() const
{
    return m_question;
}
