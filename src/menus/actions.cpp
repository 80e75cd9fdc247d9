/*
 * Turns an XML list of action defaults, icons and shortcuts into command objects, kept in document
 * order. Each entry read adds one action and one lower-cased name, so the two lists grow together.
 * Repeated names are not merged: a later entry for the same command becomes a further action
 * beside the earlier one. The actions are children of this object, which deletes them with itself.
 */
#include "menus/actions.h"

#include "common/trace.h"
#include "menus/action.h"

#include <QDebug>
#include <QWidget>

Actions::Actions(QWidget* form, QObject* parent)
    : QObject(parent)
    , m_form(form)
{
    NWT_TRACE("");
}

Action* Actions::addAction(const QString& name, const QString& text)
{
    // The constructor passes the name through the key code lookup, so the action's name() can
    // differ from the name given here.
    auto* action = new Action(name, text, this);
    m_actions.append(action);
    return action;
}

void Actions::parseFile(const QDomDocument& xmlActions)
{
    NWT_TRACE("");
    // An empty document has a null root element, which has no children, so nothing is added.
    parseElement(xmlActions.documentElement());
}

void Actions::parseElement(const QDomNode& xmlNode)
{
    NWT_TRACE(xmlNode.nodeName());
    // Visits direct children only; elements nested deeper and unknown tags are skipped.
    for (QDomElement element = xmlNode.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        const QString qs_tag = element.tagName();
        if (qs_tag == QLatin1String("ActionDefault")) {
            const QString qs_name = element.attribute(QStringLiteral("name"));
            Action* action = addAction(qs_name, element.attribute(QStringLiteral("text")));
            static const char* const accelerators[] = {"acceleratorName", "acceleratorName2", "acceleratorName3",
                                                       "acceleratorName4"};
            for (int slot = 1; slot <= Action::AcceleratorCount; ++slot) {
                const QString qs_accelerator = element.attribute(QLatin1String(accelerators[slot - 1]));
                if (qs_accelerator.isEmpty())
                    continue;
                const QKeySequence seq = Action::keySequenceFromAccelerator(qs_accelerator);
                // Text that names no key leaves its slot empty and unarmed. Otherwise the portable
                // spelling is stored: "Control-F5" becomes "Ctrl+F5", and "prevpage" becomes
                // "PgUp".
                if (!seq.isEmpty())
                    action->setAccelerator(slot, seq.toString(QKeySequence::PortableText));
            }
            const QString qs_image = element.attribute(QStringLiteral("image"));
            if (!qs_image.isEmpty())
                action->setImage(qs_image);
            const QString qs_defaultView = element.attribute(QStringLiteral("defaultView"));
            if (!qs_defaultView.isEmpty())
                action->setDefaultView(qs_defaultView);
            m_names.append(qs_name.toLower());
        } else if (qs_tag == QLatin1String("Icon")) {
            const QString qs_name = element.attribute(QStringLiteral("name"));
            const QString qs_text = element.attribute(QStringLiteral("text"));
            const QString qs_icon = element.attribute(QStringLiteral("icon"));
            if (!qs_text.contains(QLatin1Char(','))) {
                m_names.append(qs_text.toLower());
                // The action is named after the name attribute if there is one, while the name
                // list above takes the text in either case.
                Action* action = addAction((qs_name.isEmpty() ? qs_text : qs_name).toLower(), qs_text);
                if (!qs_icon.isEmpty())
                    action->setImage(qs_icon);
            } else {
                // One picture for several commands: each command shows its own text and has its own default.
                const QStringList items = qs_text.split(QLatin1Char(','), Qt::SkipEmptyParts);
                // The split drops empty parts but keeps blank ones, which the trim then catches:
                // "Save, ,Quit" gives "Save", " " and "Quit", and ends as two actions made from
                // "save" and "quit". The element's name attribute plays no part here.
                for (const QString& item : items) {
                    const QString qs_item = item.trimmed();
                    if (qs_item.isEmpty())
                        continue;
                    m_names.append(qs_item.toLower());
                    Action* action = addAction(qs_item.toLower(), qs_item);
                    if (!qs_icon.isEmpty())
                        action->setImage(qs_icon);
                    nwtDebug() << "action" << action->name() << action->image();
                }
            }
        } else if (qs_tag == QLatin1String("Shortcut")) {
            const QString qs_name = element.attribute(QStringLiteral("name"));
            const QString qs_text = element.attribute(QStringLiteral("text"));
            const QString qs_shortcut = element.attribute(QStringLiteral("shortcut"));
            // A named shortcut goes to slot 2 and leaves slot 1 empty; one known only by its text
            // goes to slot 1. The text is stored as written and the slot is armed even if it names
            // no key, in which case no key sequence results.
            if (!qs_name.isEmpty()) {
                Action* action = addAction(qs_name, qs_text);
                m_names.append(qs_name.toLower());
                action->setAcceleratorName2(qs_shortcut);
            } else {
                Action* action = addAction(qs_text.toLower(), qs_text);
                m_names.append(qs_text.toLower());
                action->setAcceleratorName(qs_shortcut);
            }
        }
    }
}
