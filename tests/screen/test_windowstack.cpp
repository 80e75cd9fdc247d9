// WindowStack on its own: the stack and its current window as the program opens, activates and
// closes windows (and as the user closes one), the hook a new window passes before it is shaped,
// the current window's wait flag the reply path reads, which windows are the program's, the slots
// of the action defaults documents, and the definitions the protocol thread hands over.
#include "forms/fglform.h"
#include "screen/windowstack.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {

QStringList names(const WindowStack& stack)
{
    QStringList result;
    for (FglForm* form : stack.windows())
        result << form->windowName();
    return result;
}

QString current(const WindowStack& stack)
{
    return stack.currentForm() ? stack.currentForm()->windowName() : QStringLiteral("none");
}

void open(WindowStack& stack, const QString& name)
{
    stack.createWindow(name, QString(), 1, 1, 20, 80, "f_" + name, "7");
}

} // namespace

class TestWindowStack : public QObject {
    Q_OBJECT
    std::shared_ptr<Nwt::ClientEnvironment> m_environment = std::make_shared<Nwt::ClientEnvironment>();

private Q_SLOTS:
    void cleanup()
    {
        // closeAllWindows leaves the windows to the event loop
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void stackFollowsTheProgram()
    {
        WindowStack stack(m_environment);
        QSignalSpy added(&stack, &WindowStack::windowAdded);
        QVERIFY(!stack.hasCurrentWindow());
        QCOMPARE(current(stack), QString("none"));
        open(stack, FglForm::placeholderName());
        QVERIFY(stack.hasCurrentWindow());
        QCOMPARE(stack.windowCount(), 0);
        QVERIFY(!stack.windowShown());
        open(stack, "w_kunden");
        open(stack, "w_artikel");
        QCOMPARE(names(stack), (QStringList { FglForm::placeholderName(), "w_kunden", "w_artikel" }));
        QCOMPARE(stack.windowCount(), 2);
        QVERIFY(stack.windowShown());
        QCOMPARE(current(stack), QString("w_artikel"));
        QCOMPARE(added.size(), 3);
        QCOMPARE(added.at(2).first().value<FglForm*>(), stack.currentForm());
        // A new window disables the one it covers; closing it gives that one back.
        FglForm* kunden = stack.windows().at(1);
        QVERIFY(!kunden->isEnabled());
        stack.closeWindow("w_artikel");
        QCOMPARE(current(stack), QString("w_kunden"));
        QVERIFY(kunden->isEnabled());
        stack.activeWindow("w_kunden");
        QCOMPARE(current(stack), QString("w_kunden"));
        stack.closeWindow("w_kunden");
        QCOMPARE(stack.currentForm(), stack.placeholder());
        QCOMPARE(stack.placeholder()->cursor().shape(), Qt::ArrowCursor);
        stack.closeWindow("gibt es nicht");
        QCOMPARE(names(stack), QStringList { FglForm::placeholderName() });
        stack.closeAllWindows();
        QVERIFY(!stack.hasCurrentWindow());
        QVERIFY(stack.windows().isEmpty());
    }

    void twoWindowsOfOneName()
    {
        WindowStack stack(m_environment);
        open(stack, FglForm::placeholderName());
        open(stack, "w_liste");
        open(stack, "w_maske");
        open(stack, "w_liste");
        stack.activeWindow("w_liste");
        QCOMPARE(stack.currentForm(), stack.windows().at(3));
        stack.closeWindow("w_liste");
        QCOMPARE(names(stack), (QStringList { FglForm::placeholderName(), "w_maske" }));
        QCOMPARE(current(stack), QString("w_maske"));
    }

    // The user may close a window no statement runs in: the stack forgets it.
    void windowTheUserClosed()
    {
        WindowStack stack(m_environment);
        open(stack, FglForm::placeholderName());
        open(stack, "w_kunden");
        open(stack, "w_artikel");
        delete stack.currentForm();
        QCOMPARE(names(stack), (QStringList { FglForm::placeholderName(), "w_kunden" }));
        QCOMPARE(current(stack), QString("w_kunden"));
    }

    // What the reply path reads: the flag belongs to the current window.
    void waitFlagOfTheCurrentWindow()
    {
        WindowStack stack(m_environment);
        ServerWait& wait = stack;
        wait.setServerWaiting(true); // no window: nothing to set, nothing breaks
        QVERIFY(!wait.serverWaiting());
        open(stack, FglForm::placeholderName());
        open(stack, "w_kunden");
        wait.setServerWaiting(true);
        QVERIFY(wait.serverWaiting());
        QVERIFY(stack.currentForm()->serverWaiting());
        open(stack, "w_artikel");
        QVERIFY(!wait.serverWaiting());
    }

    // What the RUN chain reads: the program's own windows, and the window commands address.
    void windowsOfTheProgram()
    {
        WindowStack stack(m_environment);
        WindowStack other(m_environment);
        open(stack, FglForm::placeholderName());
        open(stack, "w_kunden");
        open(other, "w_fremd");
        ProgramWindows& windows = stack;
        QCOMPARE(windows.currentWindowWidget(), static_cast<QWidget*>(stack.currentForm()));
        QVERIFY(windows.isProgramWindow(stack.currentForm()));
        QVERIFY(windows.isProgramWindow(stack.placeholder()));
        QVERIFY(!windows.isProgramWindow(other.currentForm()));
        QVERIFY(!windows.isProgramWindow(&other));
        FglForm* closed = stack.currentForm();
        stack.closeWindow("w_kunden");
        QVERIFY(!windows.isProgramWindow(closed));
        other.closeAllWindows();
    }

    // The first action defaults document shapes every window; a later one only fills its slot.
    void actionDefaultsSlots()
    {
        WindowStack stack(m_environment);
        const auto document = [](const char* text) {
            return QStringLiteral("<ActionDefaultList><ActionDefault name=\"suchen\" text=\"%1\"/></ActionDefaultList>")
                .arg(QLatin1String(text));
        };
        const auto text = [&stack](int slot) {
            return stack.actionDefaults(slot).documentElement().firstChildElement().attribute("text");
        };
        stack.handleXMLActions(document("A"));
        stack.handleXMLActions(document("B"));
        stack.handleXMLActions(document("C"));
        stack.handleXMLActions(document("D"));
        QCOMPARE((QStringList { text(0), text(1), text(2) }), (QStringList { "A", "B", "D" }));
        QVERIFY(stack.actionDefaults(3).isNull());
        stack.handleXMLStyles("<StyleList><Style name=\"Window\"/></StyleList>");
        const FormWindows& forms = stack;
        QCOMPARE(forms.styles().documentElement().tagName(), QString("StyleList"));
    }

    // The protocol thread hands the icon and shortcut definitions over; they change here.
    void definitionsFromTheProtocolThread()
    {
        WindowStack stack(m_environment);
        QDomDocument icons;
        QVERIFY(
            icons.setContent(QStringLiteral("<Definitions><Icon name=\"save\" text=\"Speichern\" icon=\"disk.png\"/>"
                                            "<Shortcut text=\"suchen\" shortcut=\"F5\"/></Definitions>")));
        std::unique_ptr<QThread> worker(QThread::create([&] { stack.parseXmlFile(icons); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QVERIFY(stack.iconDefinition("save").isEmpty());
        QTRY_COMPARE(stack.iconDefinition("save").value("Speichern"), QString("disk.png"));
        QCOMPARE(stack.shortcutDefinition("suchen"), QString("F5"));
    }

    void formsAreKeptByName()
    {
        WindowStack stack(m_environment);
        open(stack, FglForm::placeholderName());
        stack.handleXMLForm("f_kunden", "<Form/>", false);
        QCOMPARE(stack.formDefinition("f_kunden"), QString("<Form/>"));
        // The placeholder is never shown, whatever the program displays in it.
        stack.displayForm("f_kunden");
        stack.displayForm("f_gibt_es_nicht");
        QVERIFY(!stack.placeholder()->isVisible());
    }
};

QTEST_MAIN(TestWindowStack)
#include "test_windowstack.moc"
