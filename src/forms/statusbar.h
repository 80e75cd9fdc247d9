#pragma once
// The status line at the bottom of every form window: field comments, errors and messages (each
// gone after a few seconds) and the overwrite-mode indicator "OVR".
#include <QPointer>
#include <QStatusBar>

class QLabel;
class QTimer;

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    // How long a comment, error or message stays.
    static constexpr int kShowMs = 5000;

    explicit StatusBar(QWidget* parent = nullptr);

    void displayComment(const QString& text);
    void displayError(const QString& text);
    void displayMessage(const QString& text);
    void toggleOverwriteMode();
    // A text with an animation beside it, shown until closeMessageWithIcon (the wait for the
    // runtime). A second call while one is shown adds nothing.
    void setMessageWithIcon(const QString& text, const QString& animationFile);
    void closeMessageWithIcon();
    // The text of the waiting message; empty while none is shown.
    QString messageWithIconText() const;
    bool messageWithIconAnimated() const;

    bool overwriteMode() const { return m_overwrite; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* overwriteLabel() const { return m_overwriteLabel; }

public Q_SLOTS:
    void clearStylesheet();

private:
    void show(const QString& text, const QColor& colour);

    QLabel* m_message = nullptr;
    QLabel* m_overwriteLabel = nullptr;
    bool m_overwrite = false;
    QTimer* m_clearTimer = nullptr;
    QPointer<QLabel> m_iconText;
    QPointer<QLabel> m_icon;
};
