#pragma once
// One window of a running 4GL program: the form built from its definition, the statements that
// run in it (a state stack that also holds the registered events and the queue of matched events
// waiting for the runtime), and the menus, panels and bars around the form.
//
// GUI thread only. The screen handler creates it, lays the form into it, starts and ends the
// statements and sends what the queue holds; the window never talks to the protocol itself.
#include "common/statementkind.h"
#include "forms/context.h"
#include "forms/fglformrecordviews.h"
#include "forms/statement/fglevent.h"
#include "forms/statement/fieldmoves.h"
#include "forms/statement/statement.h"
#include "forms/table/tableowner.h"
#include "forms/xmlparser.h"
#include "menus/actionmenu.h"
#include "menus/dialog.h"
#include "menus/menuowner.h"
#include "menus/ringmenu.h"
#include "menus/statementmenu.h"
#include "menus/toolbar.h"
#include "menus/xml2menu.h"

#include <QDomDocument>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QStringList>

class Action;
class Actions;
class FormField;
class QSplitter;
class QTimer;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class LineEdit;
class QMouseEvent;
class StatusBar;
class TableView;

class FglForm : public QMainWindow, public MenuOwner, public TableOwner {
    Q_OBJECT
    // Written by the program's style sheet ("qproperty-ringMenuPosition" and so on).
    Q_PROPERTY(QString ringMenuPosition READ ringMenuPosition WRITE setRingMenuPosition)
    Q_PROPERTY(QString actionPanelPosition READ actionPanelPosition WRITE setActionPanelPosition)
    Q_PROPERTY(QString toolBarPosition READ toolBarPosition WRITE setToolBarPosition)
    Q_PROPERTY(QString startMenuPosition READ startMenuPosition WRITE setStartMenuPosition)
    Q_PROPERTY(QString windowType READ styleWindowType WRITE setStyleWindowType)
    Q_PROPERTY(QString sizable READ sizable WRITE setSizable)
    // Read by the tables' sort (FormNames::sortAllowedProperty): cleared once the program asks to
    // hear of a sort, since it then sorts the rows itself.
    Q_PROPERTY(bool sortAllowed READ sortAllowed)
    // Carried by style files; the window keeps them without giving them an effect.
    Q_PROPERTY(QString windowState MEMBER m_styleWindowState)
    Q_PROPERTY(QString windowOptionClose MEMBER m_styleWindowOptionClose)
    Q_PROPERTY(QString windowOptionMinimize MEMBER m_styleWindowOptionMinimize)
    Q_PROPERTY(QString windowOptionMaximize MEMBER m_styleWindowOptionMaximize)
    Q_PROPERTY(QString windowSystemMenu MEMBER m_styleWindowSystemMenu)
    Q_PROPERTY(QString forceDefaultSettings MEMBER m_styleForceDefaultSettings)
    Q_PROPERTY(QString commentPosition MEMBER m_styleCommentPosition)
    Q_PROPERTY(QString messagePosition MEMBER m_styleMessagePosition)
    Q_PROPERTY(QString errorMessagePosition MEMBER m_styleErrorMessagePosition)
    Q_PROPERTY(QString statusBarType MEMBER m_styleStatusBarType)
    Q_PROPERTY(QString startMenuSize MEMBER m_styleStartMenuSize)
    Q_PROPERTY(QString startMenuAccelerator MEMBER m_styleStartMenuAccelerator)
    Q_PROPERTY(QString startMenuExecShortcut2 MEMBER m_styleStartMenuExecShortcut2)
    Q_PROPERTY(QString actionPanelButtonSize MEMBER m_styleActionPanelButtonSize)
    Q_PROPERTY(QString actionPanelButtonSpace MEMBER m_styleActionPanelButtonSpace)
    Q_PROPERTY(QString actionPanelDecoration MEMBER m_styleActionPanelDecoration)
    Q_PROPERTY(QString actionPanelScroll MEMBER m_styleActionPanelScroll)
    Q_PROPERTY(QString actionPanelScrollStep MEMBER m_styleActionPanelScrollStep)
    Q_PROPERTY(QString actionPanelHAlign MEMBER m_styleActionPanelHAlign)
    Q_PROPERTY(QString ringMenuButtonSpace MEMBER m_styleRingMenuButtonSpace)
    Q_PROPERTY(QString ringMenuDecoration MEMBER m_styleRingMenuDecoration)
    Q_PROPERTY(QString ringMenuScroll MEMBER m_styleRingMenuScroll)
    Q_PROPERTY(QString ringMenuScrollStep MEMBER m_styleRingMenuScrollStep)
    Q_PROPERTY(QString ringMenuHAlign MEMBER m_styleRingMenuHAlign)
public:
    // Statement states, also the Context types.
    using State = Nwt::StatementKind;
    using enum Nwt::StatementKind;

    // The name of the invisible window every program starts with.
    static QString placeholderName() { return QStringLiteral("dummy_quenda"); }

    // x and y: the creation position in character cells (80 by 24 fill the screen).
    FglForm(const QString& name, int x, int y, QWidget* parent = nullptr);
    ~FglForm() override;

    // ---- identity ----
    QString windowName() const { return m_windowName; }
    void setWindowName(const QString& name) { m_windowName = name; }
    // The form source name; settings group of the window's geometry and column state.
    QString windowId() const { return m_windowId; }
    void setWindowId(const QString& id);
    int programId() const { return m_programId; }
    void setProgramId(int id) { m_programId = id; }
    bool isPlaceholder() const { return m_windowName == placeholderName(); }
    // Marked hidden: the window is never shown (the placeholder; a window before its form).
    bool isHiddenWindow() const { return m_hidden; }
    void setHiddenWindow(bool hidden) { m_hidden = hidden; }
    // While set, closing does not ask the running statement (the program closes the window).
    void setClosedByProgram(bool closed) { m_closedByProgram = closed; }
    bool closedByProgram() const { return m_closedByProgram; }
    // Set until the first show by the screen handler, which then restores the geometry.
    bool notYetShown() const { return m_notYetShown; }
    void setNotYetShown(bool notYet) { m_notYetShown = notYet; }
    // Shows the window with the size and state it had when it was last closed, at least as large as
    // its form, panels and bars need (within the screen) unless the user chose a smaller size.
    void showWithSavedGeometry();

    // ---- the form ----
    void setFormLayout(const QDomDocument& docLayout);
    XmlParser* formWidget() const { return m_formWidget; }
    QList<QObject*> fieldList() const { return m_fieldList; }
    QList<FormField*> formFieldList() const { return m_formFieldList; }
    QList<QObject*> formElements() const { return m_fieldList; }
    // A name may be "field", "record.field" or "record[3].field".
    QObject* findFieldByName(const QString& fieldName) const;
    int findFieldIdByName(const QString& fieldName) const;
    QList<QObject*> findFieldsByName(const QString& fieldName) const;
    QWidget* currentField() const { return m_currentField; }
    // The field that counts as current, without moving the focus or raising an event.
    void markCurrentField(QWidget* field) { m_currentField = field; }
    StatusBar* statusBar() const { return m_statusBar; }
    QSplitter* splitter() const { return m_splitter; }
    // The form area's background colour from the program's colour file.
    void setFormColor(const QColor& colour);

    // ---- statements ----
    int state() const { return m_statements.top(); }
    QList<int> states() const { return m_statements.kinds(); }
    void pushState(int state);
    // Ends the most recent statement of that kind, with the events registered for it: the
    // statement it interrupted matches its own events again.
    void dropState(int state);
    // The program's FREE of a statement: it ends and the window's queued events are forgotten.
    void freeState(int state);
    // The running statement (its registered events and rules), free of widgets.
    const Nwt::Statement& statement() const { return m_statements.current(); }
    Context* currentContext() const { return m_context; }
    void setCurrentContext(Context* context) { m_context = context; }

    // ---- events ----
    void addFormEvent(const Fgl::Event& event);
    // The current statement's registered events.
    QList<Fgl::Event> currentEvents() const { return m_statements.current().events(); }
    Fgl::Event getFormEvent(const Fgl::Event& event, QWidget* widget = nullptr) const;
    // The matched events waiting for the runtime: the statement stack's queue.
    void addToQueue(const Fgl::Event& event);
    void addToQueue(const QList<Fgl::Event>& events);
    QList<Fgl::Event> eventQueue() const { return m_statements.queue().events(); }
    bool hasPendingEvent() const { return m_statements.queue().hasPending(); }
    Fgl::Event takeQueuedEvent() { return m_statements.queue().take(); }
    void clearQueue() { m_statements.queue().clear(); }
    bool serverWaiting() const { return m_serverWaiting; }
    void setServerWaiting(bool waiting) { m_serverWaiting = waiting; }
    bool sendValues() const { return m_sendValues; }
    void setSendValues(bool send) { m_sendValues = send; }
    bool bufferTouched() const { return m_bufferTouched; }
    int lastCursor() const { return m_lastCursor; }
    bool sortAllowed() const { return m_sortAllowed; }

    // ---- actions, menus and panels ----
    void initActions();
    void addFormAction(QAction* qaction);
    QList<Action*> formActions() const { return m_actions; }
    Action* formAction(const QString& name) const;
    void setActions(const QDomDocument& xmlFile);
    Actions* actionReader();
    // The menu of the running MENU: the newest menu window (dialog or pulldown) still open, else
    // the ring menu on top. Nested MENUs in windows of their own stack up; the ring menus keep
    // their own stack, since the last one stays in the window when its statement ends.
    StatementMenu* statementMenu() const;
    // The newest menu in a window of its own, or none.
    StatementMenu* menuWindow() const;
    // The menus whose commands the window's actions follow: the top ring menu, then the open
    // menu windows.
    QList<StatementMenu*> heldMenus() const;
    // A ring menu goes into the window's panel (setMenu); a dialog or pulldown is held as the
    // newest menu window.
    void setStatementMenu(StatementMenu* menu);
    // The program ends or frees the running MENU: its window closes without choosing its exit, or
    // its ring menu leaves the panel (removeMenu). True when it was a menu window.
    bool endStatementMenu();
    void setMenu(RingMenu* p_menu);
    void removeMenu();
    QList<QPointer<RingMenu>> ringMenus() const { return m_ringMenus; }
    RingMenu* topMenu() const;
    void setActionMenu(ActionMenu* menu);
    ActionMenu* actionMenu() const { return m_actionMenu; }
    // The newest menu window when it is a dialog.
    Dialog* dialog() const;
    // The browser the program last showed a page in while this window was current; it comes to
    // the front whenever the program waits in this window again, so the page stays in view.
    void setCompanion(QWidget* window) { m_companion = window; }
    QWidget* companion() const { return m_companion; }
    // Command ids the statement's menu registered, by menu kind, so the statement's end forgets them.
    QStringList& menuCommands() { return m_menuCommands; }
    void setMenuEnabled(bool enable);
    bool menuEnabled() const { return m_menuEnabled; }
    void setActionMenuEnabled(bool enable);
    void checkState();
    void checkActions();
    void checkGuiActions();
    void checkShortcuts();
    void checkToolBar();
    void setFormInputEnabled(bool enable);
    ToolBar* toolBar() const { return m_toolBar; }
    void setToolBar(const QDomDocument& xmlFile);
    void setToolBar(ToolBar* toolBar);
    void setStyles(const QDomDocument& doc);
    void setStartMenu(const QDomDocument& doc);
    XML2Menu* startMenu() const { return m_startMenu; }

    // ---- layout properties ----
    QString ringMenuPosition() const { return m_ringMenuPosition; }
    void setRingMenuPosition(const QString& sm);
    QString actionPanelPosition() const { return m_actionPanelPosition; }
    void setActionPanelPosition(const QString& sm);
    QString toolBarPosition() const { return m_toolBarPosition; }
    void setToolBarPosition(const QString& sm);
    QString startMenuPosition() const { return m_startMenuPosition; }
    void setStartMenuPosition(const QString& sm) { m_startMenuPosition = sm; }
    // The style's "windowType" (not QWidget::windowType, the toolkit's kind of window).
    QString styleWindowType() const { return m_windowType; }
    void setStyleWindowType(const QString& sm) { m_windowType = sm; }
    QString sizable() const { return m_sizable; }
    void setSizable(const QString& sm) { m_sizable = sm; }

    // ---- settings ----
    void readSettingsLocal();
    void writeSettingsLocal();

    // ---- fields: navigation, checks, keys and clicks (fglform_fields.cpp) ----
    // The fields navigation follows when the constrained flag is set: the form's enabled, visible
    // entry fields in form order.
    QList<QWidget*> getConstrainList() const;
    bool constrained() const { return m_constrained; }
    void setConstrained(bool constrained) { m_constrained = constrained; }
    // Moves the focus to target. With sendEvents the field events along the way are collected and
    // queued as one event; without, only the target's BEFORE FIELD is queued.
    void moveFocusToField(QWidget* target, bool sendEvents);
    // NEXT FIELD of the program and the start of an input: the target's BEFORE FIELD only.
    void jumpToField(QWidget* target) { moveFocusToField(target, false); }
    // Queues the statement's BEFORE INPUT, BEFORE CONSTRUCT or BEFORE DISPLAY (an input array
    // starts with BEFORE INPUT), when the program registered it.
    void sendBeforeStatementEvent();
    // A click on the button of a button field or date field that waits for the focus to arrive.
    QWidget* deferredClick() const { return m_deferredClick; }
    void setDeferredClick(QWidget* field) { m_deferredClick = field; }
    // Runs the remembered click when field is the field it belongs to; forgets it either way.
    void performDeferredClick(QWidget* field);
    // Connects a line edit's checks and auto-next to the window (done for every field of a form).
    void connectFieldChecks(QObject* field);

    // ---- context menus and hard copies (fglform_contextmenu.cpp) ----
    // The right-click menu of a field or screen array by its kind (table, line or text edit,
    // disabled field); none for other widgets. The caller owns the menu.
    QMenu* contextMenuFor(QWidget* widget);
    // What createContextMenu opens for sender: its edit menu and the commands of the running
    // statement that have a visible ring-menu button. The caller owns the menu.
    QMenu* commandContextMenu(QWidget* sender);
    // "Show/Hide Fields": a checkable entry per labelled column, then "show default fields".
    QMenu* showHideFieldsMenu(QWidget* parent);
    void saveFieldSettings(QAction* action);
    void resetFieldSettings();
    // Writes the window's picture in the format of the name's extension.
    bool saveScreenshotTo(const QString& fileName);

public Q_SLOTS:
    void createContextMenu(const QPoint& pos);
    void saveScreenshot();
    void printScreenshot();
    // Tab and Backtab (and NEXT FIELD NEXT, auto-next): the next or previous field of the running
    // statement, or inside its screen arrays the next or previous cell; with change set, the field
    // events along the way are raised.
    void moveToNextField(bool change = true);
    void moveToPreviousField(bool change = true);
    void setCurrentField(const QString& fieldName, bool sendEvents);
    void checkField();
    void setLastCursor();

public:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool focusNextPrevChild(bool next) override;

public:
    // ---- MenuOwner, TableOwner ----
    int menuOwnerState() const override { return state(); }
    void menuOwnerCommand(const QString& command) override;
    void menuOwnerEvent(const QString& event) override;
    Fgl::Event tableOwnerFormEvent(const Fgl::Event& event, QWidget* widget) override;
    Context* tableOwnerContext() const override { return m_context; }
    void tableOwnerError(const QString& text) override { error(text); }
    void tableOwnerAttachEditor(QWidget* editor) override;
    // The enabled screen-array tables of the running statement (fglform_arrays.cpp).
    QList<TableView*> arrayTables() const;

Q_SIGNALS:
    void processResponse();
    void sendDirect(const QString& qs_replyString);
    void accepted();
    void clearEventsRequested();
    void arrLineChanged(int line);
    void closeAction();
    // The user showed or hid a column of the form; the screen handler applies it.
    void fieldHiddenChanged(const QString& colName, bool hidden);

public Q_SLOTS:
    void fieldEvent(const Fgl::Event& event);
    void accept();
    void clearCurrentFocus();
    void acceptTriggered();
    void cancelTriggered();
    void actionTriggered();
    bool handleGuiAction(Action* fAction);
    void error(const QString& text);
    void setBufferTouched() { m_bufferTouched = true; }
    void setBufferNotTouched() { m_bufferTouched = false; }
    void setLastCursor(int i_old, int i_new);
    void exitMenu();
    // The program's "activateinput": the user clicked a field or a screen array that takes no input
    // at the moment, asking the program to start input there.
    void sendactivateinputevent();
    // The program's "drag" and "drop": a row of this window's screen array was dropped on a field,
    // and a file or text was dropped on a field of this window.
    void dragSuccess();
    void dropSuccess();
    // A field of this window took a drop (LineEdit::dropSuccess).
    void fieldDropped(QWidget* dragSourceForm);
    void sendMenuCommand(const QString& cmd);
    void saveWindowPos();
    // Row navigation of the screen arrays (fglform_arrays.cpp): every enabled table of the form
    // moves; with change set, the field and row events are raised.
    void moveToNextRow(bool change = true);
    void moveToPreviousRow(bool change = true);
    void moveToFirstRow();
    void moveToLastRow();
    // The outermost folder of the form shows its next or previous page; no wrapping.
    void showNextTab();
    void showPreviousTab();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void switchTabs(int step);
    // False while a date field of a CONSTRUCT holds query text that is no date.
    bool queryDatesValid() const;
    // The fields as the statement's move rules see them.
    static Nwt::MoveField moveField(QWidget* field);
    static QList<Nwt::MoveField> moveFields(const QList<QWidget*>& fields);
    void placeInSplitter(QWidget* panel, const QString& position);
    // At least as large as the layout's minimum, within the screen's available area, and on it.
    void fitIntoScreen();
    void runRowOperation(bool insert);
    void connectContextMenus();
    void addHardCopyEntries(QMenu* menu);
    void setColumnHidden(const QString& colName, bool hidden);

    QString m_windowName;
    QString m_windowId;
    int m_programId = 0;
    bool m_hidden = false;
    bool m_closedByProgram = false;
    bool m_notYetShown = true;

    QSplitter* m_splitter = nullptr;
    QWidget* m_highlightBar = nullptr;
    StatusBar* m_statusBar = nullptr;
    QPointer<XmlParser> m_formWidget;
    QList<QObject*> m_fieldList;
    QList<QObject*> m_fieldListConst;
    QList<FormField*> m_formFieldList;
    FglFormRecordViews m_recordViews;
    QPointer<QWidget> m_currentField;
    QPointer<Context> m_context;

    Nwt::StatementStack m_statements;
    bool m_serverWaiting = false;
    bool m_sendValues = true;
    bool m_bufferTouched = false;
    int m_lastCursor = 0;
    bool m_sortAllowed = true;

    QList<Action*> m_actions;
    QPointer<Actions> m_actionReader;
    QList<QPointer<RingMenu>> m_ringMenus;
    QPointer<ActionMenu> m_actionMenu;
    QList<QPointer<QWidget>> m_menuWindows;
    QPointer<QWidget> m_companion;
    QPointer<ToolBar> m_toolBar;
    QPointer<XML2Menu> m_startMenu;
    QStringList m_menuCommands;
    bool m_menuEnabled = false;

    QString m_ringMenuPosition = QStringLiteral("right");
    QString m_actionPanelPosition = QStringLiteral("right");
    QString m_toolBarPosition = QStringLiteral("top");
    QString m_startMenuPosition;
    QString m_windowType = QStringLiteral("normal");
    QString m_sizable = QStringLiteral("yes");

    QString m_styleWindowState, m_styleWindowOptionClose, m_styleWindowOptionMinimize, m_styleWindowOptionMaximize,
        m_styleWindowSystemMenu, m_styleForceDefaultSettings, m_styleCommentPosition, m_styleMessagePosition,
        m_styleErrorMessagePosition, m_styleStatusBarType, m_styleStartMenuSize, m_styleStartMenuAccelerator,
        m_styleStartMenuExecShortcut2, m_styleActionPanelButtonSize, m_styleActionPanelButtonSpace,
        m_styleActionPanelDecoration, m_styleActionPanelScroll, m_styleActionPanelScrollStep, m_styleActionPanelHAlign,
        m_styleRingMenuButtonSpace, m_styleRingMenuDecoration, m_styleRingMenuScroll, m_styleRingMenuScrollStep,
        m_styleRingMenuHAlign;

    // fields: navigation and keys
    bool m_constrained = false;
    QPointer<QWidget> m_deferredClick;
    bool filterFieldKey(QWidget* widget, QKeyEvent* event);
    // True when the key is the shortcut of a command the running statement registered (ON KEY
    // CONTROL-A, ON KEY LEFT): then it is the program's key and no field may take it for editing.
    bool isProgramKey(const QKeyEvent* event) const;
    // A left click on a field that does not take input now (disabled, read-only, or a screen array
    // outside INPUT ARRAY): a press during a statement, a release between statements sends the
    // activate-input event. The click itself goes on.
    void checkActivateInputClick(QWidget* widget, const QMouseEvent* event);
    bool filterFieldMouse(QWidget* widget, QMouseEvent* event);
    QList<QWidget*> navigationCandidates() const;
    void overwriteKey(QWidget* widget, QKeyEvent* event);
    void checkLineEdit(LineEdit* edit);

    QTimer* m_posTimer = nullptr;
    // The window's size is one the user gave it (stored with it, kept at the next opening).
    bool m_userSized = false;
    int m_createX = 0;
    int m_createY = 0;
};
