#pragma once
// The real auxiliary windows behind the screen handler's AuxiliaryWindows: the program installs
// this maker at start-up with registerWithScreen(). Creating the first browser (not installing
// the maker) starts the web engine. GUI thread only.
#include "screen/auxiliarywindows.h"

class AuxiliaryWindowMaker : public AuxiliaryWindows {
public:
    static void registerWithScreen();

    QWidget* openTextEditor(const QString& fileName, bool iso, int wrapColumns, Reply answered) override;
    void detachTextEditor(QWidget* editor) override;
    QWidget* openHtmlEditor(const QString& fileName, std::function<void()> closed) override;
    QWidget* createBrowser() override;
    bool showInBrowser(QWidget* browser, const QString& location, bool iso) override;
    QWidget* openChart(const QString& kind, const QString& fileName, Reply answered) override;
    QWidget* createDashboard(Reply execRequested) override;
    void addDashboardItem(QWidget* dashboard, const QString& activity, const QString& icon, const QString& text,
        const QString& command) override;
};
