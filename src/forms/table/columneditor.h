#pragma once
// What a screen-array table asks of the editor of one of its columns (the column's delegate,
// FieldEditorDelegate). The delegate drives the table it edits for; through this the table needs
// no more of it, so the two do not include each other.
class ColumnEditor {
public:
    virtual ~ColumnEditor() = default;
    // "noentry": the column's cells take no input, and the cursor does not stop in them.
    virtual bool isReadOnly() const = 0;
};
