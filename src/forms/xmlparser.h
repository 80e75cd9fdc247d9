#pragma once
// Builds the widgets and layouts of one form from its XML definition, and keeps the lists the form
// window works with: the field widgets in field-id order, the same without labels in document
// order, and one descriptor per field. The parser is itself the form's root widget.
#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class FormField;
class QLayout;

class XmlParser : public QWidget {
    Q_OBJECT
public:
    explicit XmlParser(QWidget* p_fglform);
    ~XmlParser() override;

    void parseForm(QDomDocument xmlForm);
    void parseElement(const QDomNode& xmlNode);
    void addLayout(QLayout* newLayout);
    void addWidgets(QWidget* widget, bool add, int x, int y, int gridWidth, int span);
    void handleRecordView(const QDomNode& xmlNode);
    void handleTable(const QDomNode& xmlNode);

    // Field widgets and the delegates of table columns, ordered by their "fieldId".
    QList<QObject*> getFieldList() const { return m_fieldList; }
    QList<QObject*> getFieldListConst() const { return m_fieldListConst; }
    QList<FormField*> getFormFieldList() const { return m_formFieldList; }
    QWidget* getFormWidget() { return this; }
    // Record-view name -> the column names linked to it.
    QHash<QString, QStringList> recordViews() const { return m_recordViews; }

    // Puts every entry at the index its "fieldId" names; entries with a negative id leave the list.
    static void orderByFieldId(QList<QObject*>& list);

private:
    QPointer<QWidget> m_form;
    QLayout* m_topLayout = nullptr;
    QWidget* m_rootContainer = nullptr;
    QWidget* m_currentContainer = nullptr;
    QLayout* m_currentLayout = nullptr;
    bool m_hide = false;
    QList<QObject*> m_fieldList;
    QList<QObject*> m_fieldListConst;
    QList<FormField*> m_formFieldList;
    QHash<QString, QStringList> m_recordViews;
    // Layouts the definition places where no layout can go; their widgets stay hidden.
    QList<QLayout*> m_unplacedLayouts;
};
