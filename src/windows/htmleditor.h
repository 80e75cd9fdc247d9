#pragma once
// The HTML editor a program opens on an HTML text in the temporary folder (texts for letters and
// mails): formatting, pictures, a preview framed by the header "kopf.html" and footer "fuss.html",
// and saving back into the same file. The program waits until the window is closed: closed() is
// emitted exactly once, saved or not, however the window ends.
#include <QMainWindow>
#include <QPointer>

class Dialog;
class QComboBox;
class QPushButton;
class QTextEdit;
class WebBrowser;

class HtmlEditor : public QMainWindow {
    Q_OBJECT
public:
    // fileName is relative to the temporary folder.
    explicit HtmlEditor(const QString& fileName, QWidget* parent = nullptr);

    // False when the file cannot be read.
    bool loadFile();
    // Copies the picture into the temporary folder and inserts it at the cursor; false when unreadable.
    bool insertPicture(const QString& path);
    // Writes the preview file and returns its path (empty when it cannot be written).
    QString writePreview();

    QTextEdit* textEdit() const { return m_edit; }
    bool isModified() const { return m_modified; }
    bool isSaved() const { return m_saved; }
    bool isClosed() const { return m_closed; }
    Dialog* modifiedQuestion() const;
    WebBrowser* previewBrowser() const;

public Q_SLOTS:
    void underlineClicked();
    void boldClicked();
    void italicClicked();
    void textSize(const QString& size);
    void textColor();
    void appendScreenshot();
    void textIsChanged();
    void showPreview();
    void closeEditor();
    void closeEditorWithoutSave();
    void setTitle(int level);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString filePath() const;
    void askBeforeClosing();

    QTextEdit* m_edit = nullptr;
    QPushButton* m_colorButton = nullptr;
    QComboBox* m_sizes = nullptr;
    QComboBox* m_headings = nullptr;
    QPointer<Dialog> m_question;
    QPointer<WebBrowser> m_preview;
    QString m_fileName;
    QString m_baseTitle;
    int m_pictureCounter = 0;
    bool m_modified = false;
    bool m_saved = false;
    bool m_closed = false;
};
