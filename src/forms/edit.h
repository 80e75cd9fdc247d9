#pragma once
// The plain one-line field.
#include "forms/lineedit.h"

class Edit : public LineEdit {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);
};
