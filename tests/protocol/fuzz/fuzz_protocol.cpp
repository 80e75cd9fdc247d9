// Random bytes through envelope framing and command dispatch into a recording screen. The first
// byte of an input chooses the size of the pieces the bytes arrive in, so envelope ends and
// multi-byte characters get split across batches.
#include "protocol/protocolhandler.h"
#include "protocol/screenregistry.h"
#include "recordingscreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "common/settings.h"

namespace {

// Answers the front calls that would otherwise wait for a window, a field or an office choice.
class FuzzScreen : public RecordingScreen {
public:
    bool hasCurrentWindow() const override { return true; }
    int fieldIdByName(const QString&) const override { return 1; }
};

class FuzzRegistry : public ScreenRegistry {
public:
    ScreenOperations* requestScreenHandler(int pid, int p_pid) override
    {
        auto* screen = new FuzzScreen;
        screen->pid = pid;
        screen->p_pid = p_pid;
        screens.append(screen);
        return screen;
    }
    void deleteScreenHandler(int pid, int p_pid) override
    {
        for (int i = screens.size() - 1; i >= 0; --i)
            if (screens[i]->pid == pid && screens[i]->p_pid == p_pid)
                delete screens.takeAt(i);
    }
    void debugText(const QString&) override { }
    void showMessageBox(const QString&, const QString&, const QString&, const QString&) override { }
    QList<ScreenOperations*> screenHandlers() const override
    {
        QList<ScreenOperations*> result;
        for (auto* s : screens)
            result.append(s);
        return result;
    }
    QList<FuzzScreen*> screens;
};

QCoreApplication* app = nullptr;
FuzzRegistry* registry = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toUtf8());
    qputenv("NWT_SETTINGS_DIR", dir.path().toUtf8());
    qputenv("NWT_LOG_DIR", dir.path().toUtf8());
    QDir::setCurrent(dir.path());
    app = new QCoreApplication(*argc, *argv);
    registry = new FuzzRegistry;
    ScreenRegistry::setInstance(registry);
    Nwt::writeLocalSetting(QString(), QStringLiteral("officeStdProg"), QStringLiteral("1"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] * 7;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    {
        ProtocolHandler handler;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            handler.feed(bytes.mid(at, piece));
            handler.waitUntilIdle(60000);
        }
        handler.closeAllScreenHandler();
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
