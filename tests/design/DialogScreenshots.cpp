// Shows every dialog of the design-time package filled with sample values and saves a picture of
// each of its pages: DialogScreenshots --screenshots DIR (run it under a virtual X server).
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

#include "DesignRegistry.h"
#include "KXComponent.h"
#include "KXPropAbout.h"
#include "KXPropDateTime.h"
#include "KXPropHexStr.h"
#include "KXPropRDN.h"
#include "KXPropRSAKey.h"
#include "KXPropRSASign.h"
#include "KXPropX509Ext.h"
#include "RSAKeyCoding.h"

using namespace kx;

namespace {

// Saves Dialog as NAME.png, or NAME-PAGE.png for each page when it has pages.
void Shoot(QDialog& Dialog, const QString& Dir, const QString& Name) {
    // The dialog is shown without a modal loop, so this function keeps running; a dialog that is
    // never exposed is only reported, and its pictures are still taken.
    Dialog.show();
    if (!QTest::qWaitForWindowExposed(&Dialog)) std::fprintf(stderr, "%s was not shown\n", qPrintable(Name));
    // Dialogs with pages carry a QTabWidget named PageControl; without one the loop runs once and
    // the file is plain NAME.png.
    auto* pages = Dialog.findChild<QTabWidget*>("PageControl");
    for (int i = 0; i < (pages ? pages->count() : 1); ++i) {
        QString file = Name;
        if (pages) {
            // Each page is made current before its picture so that grab captures that page; the
            // page's object name becomes the suffix, for example RSAKeyDialog-TabModulus.png.
            pages->setCurrentIndex(i);
            file += "-" + pages->widget(i)->objectName();
        }
        // The short wait lets the page switch and pending repaints finish before the grab.
        QTest::qWait(50);
        Dialog.grab().save(Dir + "/" + file + ".png");
    }
    // Hiding the dialog keeps it out of the next dialog's pictures.
    Dialog.hide();
}


}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf("--screenshots");
    // Both the flag and a directory after it are required; otherwise the usage line is printed and
    // the exit code is 2.
    if (at < 0 || at + 1 >= args.size()) {
        std::fprintf(stderr, "usage: %s --screenshots DIR\n", argv[0]);
        return 2;
    }
    const QString dir = args[at + 1];
    // mkpath also creates missing parent folders and does nothing when the folder exists.
    QDir().mkpath(dir);
    dsgn::TDesignRegistry registry;

    TKX_HexStrDialog hex(registry);
    hex.setWindowTitle("Cert1.SerialNumber");
    hex.SetValue("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021");
    Shoot(hex, dir, "HexStrDialog");

    TKX_RSAKeyDialog key(registry);
    key.setWindowTitle("RSA1.Public Key");
    // The key dialog takes the combined bit-string form, so the modulus and exponent hex are first
    // joined by RSAKeyToBitStr.
    key.SetKeyBitValue(
        RSAKeyToBitStr("C0FFEE1122334455667788990011223344556677889900AABBCCDDEEFF0011223344", "010001"));
    Shoot(key, dir, "RSAKeyDialog");

    TRSASignatureDialog signature;
    signature.setWindowTitle("RSA1.SignatureAlgorithm");
    signature.SetAlgorithm("1.2.840.113549.1.1.4");
    Shoot(signature, dir, "RSASignatureDialog");

    TKX_DateTimeDialog date;
    date.setWindowTitle("Cert1 - NotValidBefore");
    date.SetValueYMDHNSZ("020304050607Z");
    Shoot(date, dir, "DateTimeDialog");

    TKX_RDNDialog names;
    vcl::TStringList subject;
    subject.SetText("2.5.4.3=Example CA\n2.5.4.6=NL\n2.5.4.10=Example\n1.2.3.4=extra");
    names.AssignFieldList(&subject);
    Shoot(names, dir, "RDNDialog");

    TKX_X509ExtDialog extensions(registry);
    vcl::TStringList list;
    list.SetText("2.5.29.19=30030101FFFF\n2.5.29.15=03020780FF");
    extensions.AssignFieldList(&list);
    // The dialog is shown before cells are selected; the two shots differ only in the current
    // cell, a value cell and then a Critical cell, each bringing up that column's own helper.
    extensions.show();
    extensions.SelectCell(0, 1);
    Shoot(extensions, dir, "X509ExtDialog");
    extensions.SelectCell(1, 2);
    Shoot(extensions, dir, "X509ExtDialog-critical");

    TKX_AboutInfo about;
    about.SetProductName("DES cryptography");
    TKX_AboutDlg aboutBox;
    aboutBox.SetAbout(about);
    Shoot(aboutBox, dir, "AboutDlg");
    return 0;
}
