#include "common/log.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("NWT - Quenda Desktop Client"));
    label.show();
    Nwt::installMessageHandler();
    return app.exec();
}
