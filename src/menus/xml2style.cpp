/*
 * Walks a style document depth first and appends one style sheet rule per StyleAttribute. A Style
 * element sets the current selector, which the attributes after it share until the next Style, so
 * document order matters. Attributes listed in propertyNames become quoted "qproperty-"
 * declarations, the others plain ones, and window fonts go into a second sheet for child widgets
 * as well.
 */
#include "menus/xml2style.h"

#include "common/settings.h"
#include "common/trace.h"

#include <QSet>

namespace {
// Attributes that reach their window or menu as properties rather than as looks.
const QSet<QString>& propertyNames()
{
    // Matching is exact and case-sensitive; a name missing here is written as an ordinary style
    // declaration, so a new window or menu property must be added to reach its widget.
    static const QSet<QString> names = {
        // window behaviour
        QStringLiteral("windowType"), QStringLiteral("windowState"), QStringLiteral("windowOptionClose"),
        QStringLiteral("windowOptionMinimize"), QStringLiteral("windowOptionMaximize"),
        QStringLiteral("windowSystemMenu"), QStringLiteral("sizable"), QStringLiteral("forceDefaultSettings"),
        // action panel
        QStringLiteral("actionPanelPosition"), QStringLiteral("actionPanelButtonSize"),
        QStringLiteral("actionPanelButtonSpace"), QStringLiteral("actionPanelDecoration"),
        QStringLiteral("actionPanelScroll"), QStringLiteral("actionPanelScrollStep"),
        QStringLiteral("actionPanelHAlign"),
        // ring menu
        QStringLiteral("ringMenuPosition"), QStringLiteral("ringMenuButtonSize"), QStringLiteral("ringMenuButtonSpace"),
        QStringLiteral("ringMenuDecoration"), QStringLiteral("ringMenuScroll"), QStringLiteral("ringMenuScrollStep"),
        QStringLiteral("ringMenuHAlign"), QStringLiteral("hideButtons"),
        // window lines
        QStringLiteral("toolBarPosition"), QStringLiteral("commentPosition"), QStringLiteral("messagePosition"),
        QStringLiteral("errorMessagePosition"), QStringLiteral("statusBarType"),
        // start menu
        QStringLiteral("startMenuPosition"), QStringLiteral("startMenuSize"), QStringLiteral("startMenuShortcut"),
        QStringLiteral("startMenuAccelerator"), QStringLiteral("startMenuExecShortcut2"),
        // tables
        QStringLiteral("highlightColor"), QStringLiteral("highlightTextColor"), QStringLiteral("highlightCurrentRow"),
        QStringLiteral("highlightCurrentCell"), QStringLiteral("showGrid"), QStringLiteral("headerHidden"),
        QStringLiteral("resizeFillsEmptySpace"), QStringLiteral("scrollTracking"), QStringLiteral("tableType"),
    };
    return names;
}

// "Window.main" becomes FglForm[style="main"], while "Table" has no dot and stays as it is. The
// search starts at index 1, so a leading dot does not split the name.
QString selectorFor(const QString& styleName)
{
    QString qs_name = styleName;
    qs_name.replace(QLatin1String("Window"), QLatin1String("FglForm"));
    const int dot = int(qs_name.indexOf(QLatin1Char('.'), 1));
    if (dot < 1)
        return qs_name;
    return QStringLiteral("%1[style=\"%2\"]").arg(qs_name.left(dot), qs_name.mid(dot + 1));
}
} // namespace

// Returns true whatever the document holds; a further call adds to the sheets already collected.
bool XML2Style::readXML(const QDomDocument& doc)
{
    NWT_TRACE("");
    readStyleElements(doc);
    return true;
}

void XML2Style::readStyleElements(const QDomNode& domNode)
{
    for (QDomElement element = domNode.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        const QString qs_tag = element.tagName();
        if (qs_tag == QLatin1String("Style")) {
            m_selector = selectorFor(element.attribute(QStringLiteral("name")));
        } else if (qs_tag == QLatin1String("StyleAttribute")) {
            QString qs_name = element.attribute(QStringLiteral("name"));
            QString qs_value = element.attribute(QStringLiteral("value"));
            qs_name.replace(QLatin1String("Window"), QLatin1String("FglForm"));
            if (propertyNames().contains(qs_name)) {
                // One arg call fills all three places, so a "%1" inside a value stays literal.
                m_styleSheet += QStringLiteral("%1 { %2: \"%3\" } ")
                                        .arg(m_selector, QLatin1String("qproperty-") + qs_name, qs_value)
                        + QLatin1Char('\n');
            } else {
                // Decided before the renaming below, which would hide the original names.
                const bool font = qs_name == QLatin1String("fontSize") || qs_name == QLatin1String("fontFamily");
                if (qs_name == QLatin1String("fontSize")) {
                    qs_name = QStringLiteral("font-size");
                    qs_value += QLatin1String("px");
                } else if (qs_name == QLatin1String("fontFamily")) {
                    qs_name = QStringLiteral("font-family");
                } else if (qs_name == QLatin1String("row-min-height")) {
                    // The height goes to the shared setting too; the declaration is still written
                    // below.
                    Nwt::setTableviewRowHeight(qs_value.toInt());
                }
                // For "Window.main" with fontSize 12 this adds FglForm[style="main"] QWidget {
                // font-size: 12px }, besides the window's own rule.
                if (font && m_selector.startsWith(QLatin1String("FglForm")))
                    m_childFontSheet += QStringLiteral("%1 QWidget { %2: %3 } ").arg(m_selector, qs_name, qs_value)
                        + QLatin1Char('\n');
                m_styleSheet += QStringLiteral("%1 { %2: %3 } ").arg(m_selector, qs_name, qs_value) + QLatin1Char('\n');
            }
        }
        // Descends into elements of any tag, so wrappers are passed through and nested attributes
        // see the selector just set.
        readStyleElements(element);
    }
}
