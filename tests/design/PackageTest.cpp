// The built package loaded at run time, as a host loads it: the entry point registers the 18
// components and the editors with the host's registry, and the editors' boxes reach the host.
#include <QTest>

#include "DesignPackage.h"
#include "DesignTestSupport.h"

using kxtest::TBoxRecorder;
using vcl::String;

namespace {

// A component of a palette class, created by the package's own code.
std::unique_ptr<vcl::TComponent> Create(dsgn::TDesignRegistry& R, const String& ClassName) {
    for (const vcl::TClassInfo* cls : R.GetPageComponents("KXCrypto"))
        if (cls->Name == ClassName) return std::unique_ptr<vcl::TComponent>(cls->Create(nullptr));
    qFatal("no class %s", ClassName.c_str());
}

}  // namespace

class PackageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { dsgn::LoadPackage(KX_CIPHERPACK_PATH, Host.Registry); }

    // SHA-2 digests and AES come after the seventeen components they joined.
    void paletteOfTwentyTwo() {
        QCOMPARE(Host.Registry.GetPages(), std::vector<String>{"KXCrypto"});
        const auto classes = Host.Registry.GetPageComponents("KXCrypto");
        QCOMPARE(classes.size(), size_t(22));
        QCOMPARE(classes.front()->Name, String("TKX_DESCryptography"));
        QCOMPARE(classes[16]->Name, String("TKX_X509Certificate"));
        QCOMPARE(classes.back()->Name, String("TKX_AESCryptography"));
    }

    void editorsFound() {
        auto cert = Create(Host.Registry, "TKX_X509Certificate");
        auto rsa = Create(Host.Registry, "TKX_RSACryptography");
        const std::pair<vcl::TComponent*, const char*> props[][2] = {
            {{cert.get(), "Issuer"}, {nullptr, "TKX_RDNListProperty"}},
            {{cert.get(), "Extensions"}, {nullptr, "TKX_X509ExtProperty"}},
            {{cert.get(), "NotValidAfter"}, {nullptr, "TKX_X509DateTimeProperty"}},
            {{rsa.get(), "SignatureAlgorithm"}, {nullptr, "TKX_RSASignatureProperty"}},
            {{rsa.get(), "About"}, {nullptr, "TKX_AboutProperty"}},
        };
        for (const auto& row : props) {
            auto editor = Host.Editor(row[0].first, row[0].second);
            QVERIFY2(editor && editor->GetEditorName() == row[1].second, row[0].second);
        }
        QCOMPARE(Host.Registry.GetComponentEditor(rsa.get())->GetEditorName(), String("TKX_AboutEditor"));
    }

    // An editor running in the package shows its error box through the host's handler.
    void boxesReachTheHost() {
        auto mdx = Create(Host.Registry, "TKX_DigestMDX");
        auto editor = Host.Editor(mdx.get(), "ObjectID");
        const String before = editor->GetValue();
        TBoxRecorder boxes;
        editor->SetValue("abc");
        QCOMPARE(boxes.Texts, std::vector<String>{"Invalid Object ID: 'abc'"});
        QCOMPARE(editor->GetValue(), before);
        editor->SetValue("1.2.840.113549.2.5");
        QCOMPARE(editor->GetValue(), String("1.2.840.113549.2.5"));
    }

    void missingPackageRaises() {
        dsgn::TDesignRegistry other;
        QVERIFY_THROWS_EXCEPTION(vcl::EInOutError, dsgn::LoadPackage("/nonexistent/KXCipherPack.so", other));
    }

private:
    kxtest::THost Host;
};

QTEST_MAIN(PackageTest)
#include "PackageTest.moc"
