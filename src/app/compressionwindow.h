#pragma once
// The "SSH Compression" tool window: compression on or off and its level on a five-step slider.
// The slider's position is stored the moment it moves; the check box when "OK" is pressed.
#include <QWidget>

class QCheckBox;
class QPushButton;
class QSlider;

class CompressionWindow : public QWidget {
    Q_OBJECT
public:
    explicit CompressionWindow(QWidget* parent = nullptr);

    // Level of a slider position: 0, 2, 4, 6, 9 for positions 0 to 4.
    static int levelOfPosition(int position);

    QCheckBox* enableBox() const { return m_enable; }
    QSlider* slider() const { return m_slider; }
    QPushButton* okButton() const { return m_ok; }

public Q_SLOTS:
    void saveCompression(int position);
    void compression();

private:
    QCheckBox* m_enable = nullptr;
    QSlider* m_slider = nullptr;
    QPushButton* m_ok = nullptr;
};
