// kxdesigner [package.so] [form file] [--select NAME] [--screenshot FILE.png]: loads the
// design-time package (the one given, else the one beside the program, else the one it was built
// with) and opens the form file or a new module. --select selects a component by name;
// --screenshot saves the window once shown and ends.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include "DesignPackage.h"
#include "DesignerWindow.h"
#include "Dialogs.h"
#include "KXQtText.h"
#include "QtServices.h"

namespace {

using kxqt::FromQ;

QString DefaultPackage() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/KXCipherPack.so");
    return QFileInfo::exists(beside) ? beside : QStringLiteral(KX_CIPHERPACK_PATH);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The package (.so) and a form file to open."));
    const QCommandLineOption select(QStringLiteral("select"), QStringLiteral("Component to select."), QStringLiteral("name"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save the window and end."),
                                        QStringLiteral("file"));
    options.addOptions({select, screenshot});
    options.process(app);

    dsgn::TDesignRegistry registry;
    designer::InstallQtServices(registry);
    QString package = DefaultPackage(), form;
    for (const QString& arg : options.positionalArguments())
        (QFileInfo(arg).suffix() == QLatin1String("so") ? package : form) = arg;
    try {
        dsgn::LoadPackage(FromQ(package), registry);
        dsgn::RegisterPaletteClasses(registry);
    } catch (const vcl::Exception& e) {
        vcl::MessageDlg(e.Message(), vcl::mtError, vcl::mbOK);  // an empty palette, still a designer
    }

    designer::TDesignerWindow window(registry);
    if (!form.isEmpty()) window.OpenFile(FromQ(form));
    if (options.isSet(select)) window.Select(window.Module().FindComponent(FromQ(options.value(select))));
    window.show();
    if (options.isSet(screenshot))
        QTimer::singleShot(500, &window, [&] {
            window.grab().save(options.value(screenshot));
            app.quit();
        });
    return app.exec();
}
