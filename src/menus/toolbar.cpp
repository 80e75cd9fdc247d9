/*
 * Fills a toolbar from an XML document: attributes of the root element set the button style and
 * visibility, and its direct children become separators and actions. The actions start disabled
 * and are kept in m_items as well, through which other code can find and enable them.
 */
#include "menus/toolbar.h"

#include "common/trace.h"
#include "menus/action.h"

namespace {
bool isSet(const QDomElement& element, const char* attribute)
{
    const QString qs_value = element.attribute(QLatin1String(attribute)).trimmed();
    // A missing or blank attribute and "0" mean no; any other value means yes, even "false".
    return !qs_value.isEmpty() && qs_value != QLatin1String("0");
}
} // namespace

ToolBar::ToolBar(QWidget* parent)
    : QToolBar(parent)
{
    NWT_TRACE("");
    setObjectName(QStringLiteral("ToolBar"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setIconSize(QSize(15, 15));
}

void ToolBar::parseFile(const QDomDocument& xmlToolBar)
{
    NWT_TRACE("");
    const QDomElement root = xmlToolBar.documentElement();
    const QString qs_position = root.attribute(QStringLiteral("buttonTextPosition"));
    if (qs_position == QLatin1String("beside"))
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    else if (qs_position == QLatin1String("under"))
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Later tests win: a hidden text overrides a hidden icon, and both override the text position.
    if (isSet(root, "iconHidden"))
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (isSet(root, "buttonTextHidden"))
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (isSet(root, "hidden"))
        hide();

    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (element.tagName() == QLatin1String("ToolBarSeparator")) {
            addSeparator();
        } else if (element.tagName() == QLatin1String("ToolBarItem")) {
            // The toolbar is the parent and deletes the action; addAction() alone would not take
            // ownership.
            auto* action = new Action(element.attribute(QStringLiteral("name")), element.attribute(QStringLiteral("text")), this);
            action->setImage(element.attribute(QStringLiteral("image")));
            action->setComment(element.attribute(QStringLiteral("comment")));
            action->setEnabled(false);
            addAction(action);
            m_items.append(action);
        }
    }
}
