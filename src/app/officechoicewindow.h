#pragma once
// The tool window that chooses the office program the report generator fills templates for
// (local setting "officeStdProg": 1 Microsoft Office, 2 Open/Libre Office).
#include <QWidget>

class QComboBox;
class QPushButton;

class OfficeChoiceWindow : public QWidget {
    Q_OBJECT
public:
    explicit OfficeChoiceWindow(QWidget* parent = nullptr);

    QComboBox* choice() const { return m_choice; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* cancelButton() const { return m_cancel; }

public Q_SLOTS:
    // "Please choose..." keeps the window open; a program is stored and the window closes.
    void saveOfficeInstallation();

private:
    QComboBox* m_choice = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
};
