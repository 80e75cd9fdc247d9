#pragma once
// The command object behind every menu button, action-panel button and toolbar button.
#include <QAction>
#include <QKeySequence>
#include <QString>

class Action : public QAction {
    Q_OBJECT
public:
    static constexpr int AcceleratorCount = 4;

    // A placeholder: disabled and invisible until someone gives it a meaning.
    explicit Action(QObject* parent = nullptr);
    Action(const QString& name, const QString& text, QObject* parent = nullptr);
    // A menu command's action: its name stays the name the program registered the command under,
    // even where it reads like a key ("help", "enter", "f1"), or the command could never be chosen.
    static Action* menuCommand(const QString& name, const QString& text, QObject* parent);

    // Key names ("f5", "escape", ...) become the runtime's key code text; the result is also the object name.
    void setName(const QString& name);
    QString name() const { return m_name; }

    // Setting an accelerator arms it; the form window disarms accelerators that lose a shortcut conflict.
    void setAcceleratorName(const QString& text) { setAccelerator(1, text); }
    void setAcceleratorName2(const QString& text) { setAccelerator(2, text); }
    void setAcceleratorName3(const QString& text) { setAccelerator(3, text); }
    void setAcceleratorName4(const QString& text) { setAccelerator(4, text); }
    QString acceleratorName() const { return m_accelerators[0]; }
    QString acceleratorName2() const { return m_accelerators[1]; }
    QString acceleratorName3() const { return m_accelerators[2]; }
    QString acceleratorName4() const { return m_accelerators[3]; }

    // Slots are numbered 1 to 4 like the accelerator names; other numbers are ignored.
    void setAccelerator(int slot, const QString& text);
    QString accelerator(int slot) const;
    void setAcceleratorArmed(int slot, bool armed);
    bool isAcceleratorArmed(int slot) const;

    void setImage(const QString& image);
    QString image() const { return m_image; }
    void setDefaultView(const QString& dv) { m_defaultView = dv; }
    QString defaultView() const { return m_defaultView; }
    void setComment(const QString& comment) { setToolTip(comment); }
    QString comment() const { return toolTip(); }

    // Rebuilds the shortcut list from the armed accelerators, in slot order.
    void checkAccelerators();

    // Accelerators are written like "Control-F5"; this is the key sequence they stand for
    // (empty when the text names no key).
    static QKeySequence keySequenceFromAccelerator(const QString& text);

private:
    QString m_name;
    QString m_accelerators[AcceleratorCount];
    bool m_armed[AcceleratorCount] = {false, false, false, false};
    QString m_image;
    QString m_defaultView = QStringLiteral("auto");
};
