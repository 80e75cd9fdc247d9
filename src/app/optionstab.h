#pragma once
// The small font window: shows the application font, lets the user choose another one or go back to
// the default ("Arial", 8 points), and stores the choice in the native settings store.
#include <QWidget>

class QLabel;

class OptionsTab : public QWidget {
    Q_OBJECT
public:
    explicit OptionsTab(QWidget* parent = nullptr);

    // The text of the font line: "family,size", with "(Default)" behind "Arial,8".
    QString fontText() const;
    // Applies a chosen font as the application font, shows and reports it, and stores it.
    void applyFont(const QFont& font);

public Q_SLOTS:
    void fontdialog();
    void reset();
    void writeSettings();

Q_SIGNALS:
    void showMessage(const QString& m);

private:
    void showCurrentFont();

    QLabel* m_fontLabel = nullptr;
};
