#include "menus/action.h"

#include "common/trace.h"
#include "format/keycodes.h"

#include <QIcon>
#include <QRegularExpression>

Action::Action(QObject* parent)
    : QAction(parent)
{
    NWT_TRACE("");
    setEnabled(false);
    setVisible(false);
}

Action::Action(const QString& name, const QString& text, QObject* parent)
    : QAction(text, parent)
{
    NWT_TRACE(name + QLatin1String(", ") + text);
    setEnabled(true);
    setName(name);
}

Action* Action::menuCommand(const QString& name, const QString& text, QObject* parent)
{
    auto* action = new Action(QString(), text, parent);
    action->m_name = name;
    action->setObjectName(name);
    return action;
}

void Action::setName(const QString& name)
{
    NWT_TRACE(name);
    m_name = Nwt::keyCode(name);
    setObjectName(m_name);
}

void Action::setAccelerator(int slot, const QString& text)
{
    NWT_TRACE(QString::number(slot) + QLatin1String(", ") + text);
    if (slot < 1 || slot > AcceleratorCount)
        return;
    m_accelerators[slot - 1] = text;
    m_armed[slot - 1] = true;
    checkAccelerators();
}

QString Action::accelerator(int slot) const
{
    if (slot < 1 || slot > AcceleratorCount)
        return QString();
    return m_accelerators[slot - 1];
}

void Action::setAcceleratorArmed(int slot, bool armed)
{
    if (slot < 1 || slot > AcceleratorCount)
        return;
    m_armed[slot - 1] = armed;
}

bool Action::isAcceleratorArmed(int slot) const
{
    if (slot < 1 || slot > AcceleratorCount)
        return false;
    return m_armed[slot - 1];
}

void Action::setImage(const QString& image)
{
    NWT_TRACE(image);
    m_image = image;
    setIcon(QIcon(QStringLiteral("pics:%1").arg(image)));
}

void Action::checkAccelerators()
{
    NWT_TRACE(m_name);
    QList<QKeySequence> shortcuts;
    for (int i = 0; i < AcceleratorCount; ++i) {
        if (!m_armed[i])
            continue;
        QKeySequence seq = keySequenceFromAccelerator(m_accelerators[i]);
        // The same key in two slots (F12 from the action defaults and again as the built-in second
        // key) would make the shortcut ambiguous, and an ambiguous shortcut triggers nothing.
        if (!seq.isEmpty() && !shortcuts.contains(seq))
            shortcuts.append(seq);
    }
    setShortcuts(shortcuts);
}

QKeySequence Action::keySequenceFromAccelerator(const QString& text)
{
    QString qs_text = text.trimmed();
    if (qs_text.isEmpty())
        return QKeySequence();
    // The 4GL's own name of the key the parser does not know.
    if (qs_text.compare(QLatin1String("prevpage"), Qt::CaseInsensitive) == 0)
        return QKeySequence(Qt::Key_PageUp);
    // A lone "-" is the minus key itself, not a separator.
    if (qs_text.size() > 1)
        qs_text.replace(QLatin1Char('-'), QLatin1Char('+'));
    // The 4GL writes "Control"; the key sequence parser only knows "Ctrl" and would yield no key at all.
    static const QRegularExpression control(QStringLiteral("\\bcontrol\\+"), QRegularExpression::CaseInsensitiveOption);
    qs_text.replace(control, QStringLiteral("Ctrl+"));
    QKeySequence seq(qs_text, QKeySequence::NativeText);
    if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown || seq.toString(QKeySequence::PortableText).isEmpty())
        return QKeySequence();
    return seq;
}
