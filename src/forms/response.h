#pragma once
// The TRIGGERED reply for one queued form event: the event's id, the state of the current field
// and window, and the values of the running statement's fields (or the rows of an INPUT ARRAY).
//
// GUI thread: it reads the window's widgets. The screen handler adds ENVELOPEID and sends it.
#include "forms/statement/fglevent.h"

#include <QDomDocument>
#include <QPointer>

class FglForm;

class Response {
public:
    Response(const Fgl::Event& event, FglForm* p_currForm, bool cursorPos);

    QDomDocument document() const { return m_document; }
    // False when the event id is empty or not made of letters and digits only: such a reply is
    // logged and not sent (the runtime could not match it, and the client keeps running).
    bool isValid() const { return m_valid; }

    // Line feeds travel as character references: "a\nb" -> "a&#x0A;b".
    static QString encodeLineFeeds(const QString& value);
    static bool isValidId(const QString& id);
    // One line of XML for a reply element, its attributes always in the same order (the event's
    // ID first, a value's FN before its T), so that replies read the same in every run.
    static QString toText(const QDomElement& element);

private:
    void addSyncValues();
    void addScreenRecSyncValues(const QString& id);

    QDomDocument m_document;
    QDomElement m_root;
    QPointer<FglForm> m_form;
    bool m_cursorPos = false;
    bool m_valid = true;
};
