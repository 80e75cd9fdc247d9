#pragma once
// One ScreenHandler per running 4GL program: the GUI-thread side of the protocol.
#include "protocol/screenoperations.h"

#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class ScreenHandler : public ScreenOperations {
    Q_OBJECT
public:
    explicit ScreenHandler(QObject* parent = nullptr);
    ~ScreenHandler() override;

    // ---- type-ahead (keyboard filter of the main frame) ----
    // The form window currently shown for this program, or none.
    virtual QWidget* currentFormWidget() const;
    // Top of the current form's state stack (1 = MENU); 0 without a form.
    virtual int currentFormState() const;
    void bufferKey(std::unique_ptr<QKeyEvent> event);
    int bufferedKeyCount() const { return int(m_keyBuffer.size()); }
public Q_SLOTS:
    void replayKeyboard();
    virtual void sendBeforeEvents(int key);
    // Tells the runtime that the program ends (the main frame closes NWT).
    virtual void closeProgramm();

private:
    std::vector<std::unique_ptr<QKeyEvent>> m_keyBuffer;
};
