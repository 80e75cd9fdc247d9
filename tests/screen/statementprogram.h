#pragma once
// A program's parts as the screen handler puts them together, for the tests of the parts that
// work on a running statement's fields and screen arrays: a real window stack and screen arrays
// on the form "statements" (the fields name, ort, seit and the screen array sr_pos: nr, artikel,
// menge), with a statement of the given type running and all its fields alive.
#include "format/programenvironment.h"
#include "formfixture.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/table/tableview.h"
#include "screen/screenarrays.h"
#include "screen/windowstack.h"
#include "screenpartsupport.h"

#include <QCoreApplication>
#include <memory>

struct StatementProgram {
    std::shared_ptr<Nwt::ClientEnvironment> environment = std::make_shared<Nwt::ClientEnvironment>();
    QObject program; // holds the environment, as the screen handler does
    WindowStack windows { environment };
    RunningStatement statement;
    ScreenArrays arrays { windows, statement, environment };
    Context* context = nullptr;

    explicit StatementProgram(int type)
    {
        Nwt::setProgramEnvironment(&program, environment);
        windows.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "4");
        windows.createWindow("w_stmt", QString(), 1, 1, 20, 80, "f_stmt", "4");
        windows.handleXMLForm("f_stmt", formXml("statements.xml"), false);
        windows.displayForm("f_stmt");
        context = new Context(type, &program);
        form()->pushState(type);
        form()->setCurrentContext(context);
        statement.context = context;
        const QList<QObject*> all = form()->fieldList();
        statement.alive = QSet<QObject*>(all.cbegin(), all.cend());
    }
    ~StatementProgram()
    {
        windows.closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    StatementProgram(const StatementProgram&) = delete;
    StatementProgram& operator=(const StatementProgram&) = delete;

    FglForm* form() const { return windows.currentForm(); }
    TableView* table() const { return form()->findChild<TableView*>(QStringLiteral("sr_pos")); }
};
