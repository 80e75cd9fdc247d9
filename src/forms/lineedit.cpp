/*
 * Runs a one-line input field: what may be typed, how values are converted, and when the content
 * counts as the user's change. setSqlType() derives alignment and validator from the type, case
 * shift, scroll flag and width; those setters do not rebuild the validator, so they belong before
 * it. setQueryInput() and restoreInput() bracket a phase in which the column's type is set aside.
 * Program values are formatted on the way in and read back by the matching picture on the way out,
 * while typing and drops mark the field touched.
 */
#include "forms/lineedit.h"

#include "common/fileutils.h"
#include "common/trace.h"
#include "format/formatting.h"
#include "format/sqltype.h"
#include "forms/formnames.h"
#include "forms/formwindowid.h"
#include "forms/lowercasevalidator.h"
#include "forms/uppercasevalidator.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QUrl>

LineEdit::LineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setAcceptDrops(true);
    setEnabled(false);
    // textEdited comes from the user's editing but not from setText(), so values the program
    // writes leave the field untouched.
    connect(this, &QLineEdit::textEdited, this, &LineEdit::isTouched);
}

QPushButton* LineEdit::addInnerButton(const QString& qs_objectName)
{
    m_innerButton = new QPushButton(this);
    m_innerButton->setObjectName(qs_objectName);
    m_innerButton->setFixedSize(18, 18);
    m_innerButton->setFocusPolicy(Qt::NoFocus);
    // A child widget would otherwise inherit the text cursor of the field.
    m_innerButton->setCursor(Qt::ArrowCursor);
    return m_innerButton;
}

int LineEdit::innerButtonWidth() const
{
    // With a button of 18 pixels and a frame of 2 this gives 19; without a button, 0.
    return m_innerButton ? m_innerButton->width() + style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 1 : 0;
}

void LineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (!m_innerButton)
        return;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // rect().right() is the width less one, hence the + 1: in a field 100 wide with a frame of 2
    // the button starts at 99 - 2 - 18 + 1 = 80 and ends just before the frame.
    m_innerButton->move(rect().right() - frame - m_innerButton->width() + 1,
                        (rect().height() - m_innerButton->height()) / 2);
}

void LineEdit::setNoEntry(bool b_noEntry)
{
    NWT_TRACE(QString::number(b_noEntry));
    m_noEntry = b_noEntry;
    setReadOnly(b_noEntry);
    setFocusPolicy(b_noEntry ? Qt::NoFocus : Qt::StrongFocus);
}

void LineEdit::setSqlType(const QString& qs_sqlType)
{
    NWT_TRACE(qs_sqlType);
    m_previousSqlType = m_sqlType;
    m_sqlType = qs_sqlType;
    m_sqlTypeCode = Nwt::sqlTypeCode(qs_sqlType);

    setAlignment((Nwt::fieldAlignsRight(m_sqlTypeCode) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);

    // A scrolling field takes at least 250 characters, so a length of 20 becomes 250 and 300
    // stays. Otherwise a type without a length falls back to the width of the field.
    int length = Nwt::sqlTypeLength(qs_sqlType);
    if (m_scroll && length < 250)
        length = 250;
    else if (length <= 0)
        length = m_width;
    installValidator(length);
}

void LineEdit::setQueryInput()
{
    NWT_TRACE(colName());
    // Only the first call saves the column's type; a second one would save the query's "CHAR" over
    // it.
    if (!m_queryInput) {
        m_columnType = m_sqlType;
        m_columnTypeCode = m_sqlTypeCode;
        m_queryInput = true;
    }
    setInputMask(QString());
    setSqlType(QStringLiteral("CHAR"));
    // setSqlType() has just sized the validator for an ordinary field, so it is replaced by one
    // with room for query text.
    installValidator(kQueryLength);
    setMaxLength(kQueryLength);
}

void LineEdit::restoreInput()
{
    // Without a query before it there is no saved type, and going on would wipe the current one.
    if (!m_queryInput)
        return;
    NWT_TRACE(colName());
    m_queryInput = false;
    setMaxLength(kQueryLength);
    setSqlType(m_columnType);
    // The previous type is the one before the query, not the query's own "CHAR".
    m_previousSqlType = m_columnType;
    if (!m_picture.isEmpty())
        setInputMask(m_picture);
}

// A case shift brings its own validator in place of the type's pattern, and dates get none. An
// integer type with length 5 gives "^[-0-9]{0,5}$"; a length of 0 or less gives "*", no limit.
void LineEdit::installValidator(int i_length)
{
    QString pattern = QStringLiteral(".");
    if (m_sqlTypeCode == Nwt::SqlInteger || m_sqlTypeCode == Nwt::SqlSmallInt)
        pattern = QStringLiteral("[-0-9]");
    else if (m_sqlTypeCode == Nwt::SqlSerial)
        pattern = QStringLiteral("[0-9]");

    QValidator* validator = nullptr;
    if (m_sqlTypeCode != Nwt::SqlDate) {
        if (m_shift == QLatin1String("up")) {
            validator = new UppercaseValidator(i_length, this);
        } else if (m_shift == QLatin1String("down")) {
            validator = new LowercaseValidator(i_length, this);
        } else if (m_shift.isEmpty()) {
            // The length goes into the pattern rather than into maxLength(), which would also cut
            // values the program shows in the field.
            const QString quantity = i_length > 0 ? QStringLiteral("{0,%1}").arg(i_length) : QStringLiteral("*");
            validator = new QRegularExpressionValidator(
                    QRegularExpression(QLatin1Char('^') + pattern + quantity + QLatin1Char('$')), this);
        }
    }
    m_maxInputLength = validator ? i_length : 0;
    // The new validator goes in before the old one is dropped. QLineEdit does not own its
    // validator, so each change of type would otherwise leave one more child on the field.
    setValidator(validator);
    if (m_validator)
        m_validator->deleteLater();
    m_validator = validator;
}

QString LineEdit::displayPicture(const QString& qs_value) const
{
    // The field's own format wins. The type's notation steps in only without a format and outside
    // a query, so query text such as "> 100" is not treated as a number.
    return m_format.isEmpty() && !m_queryInput ? m_notation.pictureFor(qs_value) : m_format;
}

QString LineEdit::readingPicture() const
{
    return m_format.isEmpty() && !m_queryInput ? m_notation.readingPicture() : m_format;
}

QString LineEdit::fieldValue() const
{
    return Nwt::programFormat(this).runtimeValue(readingPicture(), text(), m_sqlTypeCode);
}

void LineEdit::setFieldValue(const QString& qs_value)
{
    const QString shown = Nwt::programFormat(this).displayFormat(displayPicture(qs_value), qs_value, m_sqlTypeCode).trimmed();
    // setText() would move the cursor and clear selection and undo history, so an equal text is
    // left alone.
    if (shown == text())
        return;
    setText(shown);
    // A long value shows its start while the field is not in use.
    if (!isEnabled())
        setCursorPosition(0);
}

void LineEdit::showDefaultValue()
{
    // A default the program gives is not the user's change: shown like a value the program
    // writes, not typed (typing would mark the window's buffer touched).
    setText(defaultValue());
    // Also clears a mark left by earlier typing.
    setProperty(FormNames::touchedProperty, 0);
}

void LineEdit::isTouched()
{
    setProperty(FormNames::touchedProperty, 1);
}

void LineEdit::markup()
{
    NWT_TRACE("");
    if (isReadOnly())
        return;
    // Moving from the start to the end with marking selects the whole text, so the next key typed
    // replaces it.
    setCursorPosition(0);
    if (!text().isEmpty())
        end(true);
    else
        home(false);
}

void LineEdit::copyText()
{
    NWT_TRACE("");
    // With nothing selected the whole content is copied, and it stays selected afterwards.
    if (!hasSelectedText())
        selectAll();
    copy();
}

void LineEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void LineEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void LineEdit::dropEvent(QDropEvent* event)
{
    NWT_TRACE("");
    // A row dragged out of a screen array: its form window hears of the drop too.
    QWidget* dragSourceForm = nullptr;
    // The source is null when the drag comes from another application; the form then stays null,
    // and dropSuccess reports it so.
    if (auto* table = qobject_cast<QTableView*>(event->source())) {
        dragSourceForm = table->parentWidget();
        while (dragSourceForm && !isFormWindow(dragSourceForm))
            dragSourceForm = dragSourceForm->parentWidget();
    }

    const QMimeData* mime = event->mimeData();
    QString source;
    // Only the first of several files is taken. An address that is not a local file gives an empty
    // path, and the text of the drop is used instead.
    if (mime->hasUrls() && !mime->urls().isEmpty())
        source = mime->urls().constFirst().toLocalFile();
    if (source.isEmpty() && mime->hasText())
        source = mime->text();
    source.remove(QStringLiteral("file://"));
    source = source.trimmed();
    if (source.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();

    QString why;
    const QString target = Nwt::copyToTempFile(source, &why);
    if (target.isEmpty()) {
        // The field keeps what it had: a path to nothing would reach the program as if it were a file.
        Q_EMIT error(tr("The file %1 could not be copied: %2").arg(source, why));
        return;
    }
    setText(target);
    // Called by hand because setText() does not emit textEdited.
    isTouched();
    if (window()) {
        window()->raise();
        window()->activateWindow();
    }
    // Sent once the text and the touched mark are in place, so a receiver that reads the field
    // finds the new path.
    Fgl::Event fieldEvent_;
    fieldEvent_.type = Fgl::AFTER_FIELD_EVENT;
    fieldEvent_.attribute = objectName();
    Q_EMIT fieldEvent(fieldEvent_);
    Q_EMIT dropSuccess(dragSourceForm);
}
