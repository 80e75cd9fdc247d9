#pragma once
// The one-line editor of a PROMPT. It is a form field, so the attributes the program gives the
// prompt (colours, bold, underline, invisible input) look as they do in a form.
class LineEdit;
class QWidget;

LineEdit* createPromptField(int i_fieldAttribute, QWidget* parent);
