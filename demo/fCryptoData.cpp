/*
 * Builds the data module. It registers the kit's component classes, then reads the module's form
 * file, compiled in as a Qt resource, into this module, and keeps typed pointers to the five
 * components it reaches through fields. The random generator's progress event is bound by name
 * through the published method table and forwards to the main window while one is set.
 */
#include "fCryptoData.h"

#include <QFile>

#include "FormFiles.h"
#include "fmain.h"

namespace demo {

VCL_DEFINE_CLASS(TData1) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TData1>("TData1", &vcl::TComponent::StaticClassInfo())
            .Method("KX_RandomGenerator1AfterGenRandom", &TData1::KX_RandomGenerator1AfterGenRandom);
    return info;
}

namespace {

vcl::String FormFileText() {
    QFile file(QStringLiteral(":/demo/fCryptoData.dfm"));
    if (!file.open(QIODevice::ReadOnly)) throw vcl::EFOpenError("Cannot open the data module's form file");
    return file.readAll().toStdString();
}

}  // namespace

TData1::TData1(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {
    kx::RegisterComponentClasses();
    vcl::ReadComponentText(FormFileText(), this, AOwner);
    Safer1 = Find<kx::TKX_SaferCryptography>("Safer1");
    MDX1 = Find<kx::TKX_DigestMDX>("MDX1");
    SHA1 = Find<kx::TKX_DigestSHA1>("SHA1");
    Rip1 = Find<kx::TKX_DigestRIPEMD160>("Rip1");
    Base641 = Find<kx::TKX_Base64Coding>("Base641");
}

void TData1::KX_RandomGenerator1AfterGenRandom(vcl::TObject*, kx::GiantInt) {
    if (FMainForm != nullptr) FMainForm->GenerationProgress();
}

}  // namespace demo
