// The data module: one of every kit component the program drives, with its stored settings read
// from the module's own form file (compiled into the program) when the module is created.
#pragma once

#include "KXCryptoComp.h"

namespace demo {

class TForm1;

class TData1 : public vcl::TComponent {
public:
    VCL_DECLARE_CLASS(TData1)
    // Reads the form file; a missing or malformed one raises, with every component it made freed.
    explicit TData1(vcl::TComponent* AOwner);

    // The window whose status bar shows key-generation progress; null while there is none.
    void SetMainForm(TForm1* Form) { FMainForm = Form; }

    // Bound by name from the form file to KX_RandomGenerator1's OnAfterGenRandom. Runs on the thread
    // that generates; raises there when the window asks generation to stop.
    void KX_RandomGenerator1AfterGenRandom(vcl::TObject* Sender, kx::GiantInt rnd);

    // Components of the module, found by name once the form is read; the module owns them.
    kx::TKX_SaferCryptography* Safer1 = nullptr;
    kx::TKX_DigestMDX* MDX1 = nullptr;
    kx::TKX_DigestSHA1* SHA1 = nullptr;
    kx::TKX_DigestRIPEMD160* Rip1 = nullptr;
    kx::TKX_Base64Coding* Base641 = nullptr;

    // A component of the module by name, of class C; raises EComponentError when there is none.
    template <class C>
    C* Find(const vcl::String& Name) const {
        if (auto* c = dynamic_cast<C*>(FindComponent(Name))) return c;
        throw vcl::EComponentError("Data module has no component " + Name + " of class " +
                                   C::StaticClassInfo().Name);
    }

private:
    TForm1* FMainForm = nullptr;
};

}  // namespace demo
