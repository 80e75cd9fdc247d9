#pragma once
// The application-wide keyboard filter. While the active program's form is busy (anything but a
// MENU), typed keys wait in its screen handler's key buffer and are replayed in order, so nothing
// typed ahead is lost or reaches the wrong field. Holding a key down skips field events, which are
// caught up when the key is let go.
#include <QObject>

class ScreenHandlerRegistry;

class TypeAheadFilter : public QObject {
    Q_OBJECT
public:
    // registry: where the active program is found; it must outlive the filter.
    explicit TypeAheadFilter(ScreenHandlerRegistry* registry, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenHandlerRegistry* m_registry = nullptr;
    bool m_repeat = false;
};
