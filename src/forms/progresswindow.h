#pragma once
// The window a program shows during long work: its picture, a bold title, a text, and below them
// either a running animation (nothing to count) or a bar with the share done. One per program;
// the screen handler creates, changes and closes it on the program's front calls.
//
// GUI thread only.
#include <QFrame>

class QLabel;
class QMovie;
class QProgressBar;
class QVBoxLayout;

class ProgressWindow : public QFrame {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // value 0: the animation runs below the text; any other value shows the bar at that value.
    void setText(const QString& text, int value);
    // Shows the window centred on area (the program's window, or the screen).
    void showCentredOn(const QRect& area);

    QString title() const;
    QString text() const;
    bool showsBar() const;
    int value() const;
    QLabel* animationLabel() const { return m_animation; }
    QProgressBar* bar() const { return m_bar; }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_animation = nullptr;
    QMovie* m_movie = nullptr;
    QProgressBar* m_bar = nullptr;
    QVBoxLayout* m_column = nullptr;
};
