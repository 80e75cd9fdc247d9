#pragma once
// Shows the protocol traffic of the connections ("<< " received, ">> " sent) for diagnosis, with a
// search in both directions and a way to clear it.
#include "protocol/trafficview.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTextEdit;

class DebugWindow : public QDialog, public TrafficView {
    Q_OBJECT
    Q_INTERFACES(TrafficView)
public:
    explicit DebugWindow(QWidget* parent = nullptr);

    // Lets the protocol listener create this window (the listener cannot know widgets).
    static void registerWithClientTcp();

    QString buffer() const { return m_buffer; }
    QString logText() const;
    QLineEdit* searchField() const { return m_search; }
    QTextEdit* log() const { return m_log; }

    void showTraffic() override { show(); }

public Q_SLOTS:
    void debugOut(const QString& debugtext) override;
    void forwardsearch();
    void backwardsearch();
    void clear();

Q_SIGNALS:
    void debugClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTextEdit* m_log = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_backward = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_clear = nullptr;
    QString m_buffer;
};
