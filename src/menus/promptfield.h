#pragma once
// The one-line editor of a PROMPT. It stands in for the form's field widget until that exists;
// the field-widget work replaces this factory, so the prompt gets the field attributes.
class QLineEdit;
class QWidget;

QLineEdit* createPromptField(int i_fieldAttribute, QWidget* parent);
