// The embedded pictures and font the program looks up by name: a missing one only shows up as an
// empty button or a wrong font at run time.
#include "common/fileutils.h"

#include <QDir>
#include <QFontDatabase>
#include <QImageReader>
#include <QMovie>
#include <QtTest>

class TestResources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Nwt::setPictureSearchPaths(); }

    void pictureExists_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList names = {
            // start-up, main frame, notices and the font window
            "QUENDA_10_splashscreen.png", "nwt.png", "QUENDA_9_alu_1080p.png", "QUENDA_9_knopf_menu_inaktiv.png",
            "nein.png", "ok_gruen.png", "ja.png", "escape.png", "vor.png", "loeschen.png", "blank.png",
            // notice images ("pics:" + image + ".png")
            "stop.png", "critical.png", "information.png", "question.png", "warning.png",
            // menus, dialogs, pulldown numbering, about box, window icons, progress, updater, dashboard
            "ok.png", "abbrechen_rot.png", "beenden.png", "pulldown-abbrechen.png", "zurueck.png", "1.png", "9.png",
            "a.png", "z.png", "QUENDA_9_logo-about.png", "nwt_icon.png", "nwt_training_icon.png", "progressbar.gif",
            "QUENDA_11_splashscreen.png", "QUENDA_11_btn_dialog_rot.png", "QUENDA_11_btn_dialog_gelb.png",
            "QUENDA_11_btn_dialog_rot_grau.png", "QUENDA_11_btn_dialog_gelb_grau.png", "master10.png",
            // browser and editor toolbars
            "browser-zurueck.png", "browser-vor.png", "browser-neuladen.png", "browser-abbrechen.png",
            "browser-drucken.png", "browser-kleiner.png", "browser-groesser.png", "browser-reset.png",
            "browser-suchen.png", "editor-oeffnen.png", "editor-speichern-unter.png", "editor-speichern.png",
            "editor-suchen.png", "editor-anwender-datum.png", "editor-ok.png", "editor-beenden-ohne-speichern.png",
            "editor-zurueck.png", "editor-vor.png",
            // dashboard tiles of the demo application (":/pics/dashboard/" + icon + ".png")
            "dashboard/neu.png", "dashboard/auftraege.png", "dashboard/bericht.png", "dashboard/notiz.png",
            "dashboard/diagramm.png", "dashboard/blatt.png",
        };
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void pictureExists()
    {
        QFETCH(QString, name);
        // both spellings the program uses: the search prefix and the resource path
        QImageReader reader("pics:" + name);
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        QVERIFY(QFile::exists(":/pics/" + name));
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        QVERIFY(image.width() <= 640 && image.height() <= 1080);
    }

    void progressPictureIsAnimated()
    {
        QMovie movie("pics:progressbar.gif");
        QVERIFY(movie.isValid());
        QVERIFY(movie.frameCount() > 1);
    }

    void embeddedFontLoads()
    {
        const int id = QFontDatabase::addApplicationFont(":/font/LiberationMono-Regular.ttf");
        QVERIFY(id >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList({ "Liberation Mono" }));
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
