// The demonstration program: the data module first, then the main window. With --screenshots DIR
// it grabs every page at the window's normal size into DIR and exits.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTabWidget>

#include "DemoDialogs.h"
#include "fCryptoData.h"
#include "fmain.h"

namespace {

// The window as it shows now, into Name; false when it could not be written.
bool SaveWindow(demo::TForm1& Form, const QString& Name) {
    QApplication::processEvents();
    return Form.grab().save(Name);
}

// Saves each page as "NN-caption.png", and the further sub-pages of a page's sub-page control
// as "NN-caption-subcaption.png"; false when one could not be written.
bool SaveScreenshots(demo::TForm1& Form, const QString& Folder) {
    auto* pages = Form.findChild<QTabWidget*>(QStringLiteral("Pages1"));
    QDir().mkpath(Folder);
    bool saved = true;
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        const QString page = QStringLiteral("%1/%2-%3").arg(Folder).arg(i + 1, 2, 10, QChar('0')).arg(pages->tabText(i));
        saved = SaveWindow(Form, QString(page).replace(' ', '-') + ".png") && saved;
        for (auto* sub : pages->widget(i)->findChildren<QTabWidget*>(Qt::FindDirectChildrenOnly)) {
            for (int j = 1; j < sub->count(); ++j) {
                sub->setCurrentIndex(j);
                saved = SaveWindow(Form, QString(page + "-" + sub->tabText(j)).replace(' ', '-') + ".png") && saved;
            }
            sub->setCurrentIndex(0);
        }
    }
    return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("test"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drives every component of the cryptography kit."));
    parser.addHelpOption();
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         QStringLiteral("Save a picture of every page into <dir> and exit."),
                                         QStringLiteral("dir"));
    parser.addOption(screenshots);
    parser.process(app);

    demo::TQtDialogs dialogs;
    try {
        demo::TData1 data(nullptr);
        demo::TForm1 form(data, dialogs);
        form.show();
        if (parser.isSet(screenshots)) return SaveScreenshots(form, parser.value(screenshots)) ? 0 : 1;
        return QApplication::exec();
    } catch (const std::exception& e) {
        dialogs.MessageBox(e.what(), vcl::mtError, vcl::mbOK);
        return 1;
    }
}
