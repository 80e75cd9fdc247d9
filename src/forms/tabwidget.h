#pragma once
// The folder of a form: one page per Page element.
#include <QTabWidget>

class TabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit TabWidget(QWidget* parent = nullptr);
};
