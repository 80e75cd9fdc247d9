#pragma once
// The text editor a program opens on a file it placed in the temporary folder. When the user is
// done the file is saved and the waiting program gets its answer: answered() carries the reply
// text, emitted exactly once however the window ends (OK, Quit, the window manager, or the program
// closing it). Once the program's connection has ended, detachFromProgram() makes sure nothing is
// sent any more; the window stays so the user keeps the text.
#include <QMainWindow>
#include <QPointer>

class Dialog;
class QLineEdit;
class QToolBar;
class TextEditor;

class TextEditorWidget : public QMainWindow {
    Q_OBJECT
public:
    // fileName is relative to the temporary folder; iso: the file is ISO-8859-15, else UTF-8.
    TextEditorWidget(const QString& fileName, bool iso, QWidget* parent = nullptr);

    // False when the file cannot be read (the editor then starts empty, and until the user saves,
    // the program hears that nothing was edited).
    bool loadFile();
    // Tells the user that the program's file could not be read; call once the editor is shown.
    void reportLoadFailure();
    // Wraps the lines and makes the text area about `columns` characters wide; 0 wraps at the window.
    void setWrapColumn(int columns);
    // The name insertDate writes after the date.
    void setAuthorName(const QString& name) { m_authorName = name; }
    void detachFromProgram();

    QString fileName() const { return m_fileName; }
    QString filePath() const;
    bool isModified() const { return m_modified; }
    bool hasAnswered() const { return m_answered; }
    TextEditor* editor() const { return m_editor; }
    QLineEdit* searchField() const { return m_searchField; }
    QToolBar* searchBar() const { return m_searchBar; }
    // The question shown when a modified text is closed, while it is open.
    Dialog* modifiedQuestion() const;

public Q_SLOTS:
    void readWindowSettings();
    void textIsChanged();
    void saveAsFile();
    // False when the file cannot be written; the text stays modified then.
    bool saveFile();
    // Writes the text as shown to target (what "Save as" chose): names with ".html" or ".htm" in
    // the file's own encoding, others in ISO-8859-15. False, and the user told so, when target
    // cannot be written.
    bool saveAs(const QString& target);
    void openFileFromLocal();
    void openSearch();
    void searchTextChanged(const QString& text);
    void forwardBackwardSearch(const QString& direction);
    // The program closes the editor.
    void closeEditor();
    void closeOnAccept();
    void insertDate();

Q_SIGNALS:
    void answered(const QString& reply);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answerOnce();
    void writeWindowSettings();
    void askBeforeClosing();
    QString convertedIfWanted(const QString& text) const;

    TextEditor* m_editor = nullptr;
    QToolBar* m_searchBar = nullptr;
    QLineEdit* m_searchField = nullptr;
    QPointer<Dialog> m_question;
    QString m_fileName;
    QString m_searchText;
    QString m_authorName;
    bool m_iso = false;
    bool m_modified = false;
    bool m_answered = false;
    bool m_detached = false;
    bool m_closeAllowed = false;
    // The program's file could not be read and the user has not saved it since.
    bool m_notLoaded = false;
    QString m_loadError;
};
