/*
 * Registers the component class with its three events and fills a giant in a fixed order: the
 * before-event, clearing, the custom handler, the built-in randg only while the value is still
 * zero, then the after-event.
 */
#include "RandomGenerator.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_RandomGenerator) {
    using T = TKX_RandomGenerator;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_RandomGenerator", &TKX_Component::StaticClassInfo())
            .Creatable()
            .Event<TCustomGenRandomEvent>("OnCustomGenRandom", &T::GetOnCustomGenRandom, &T::SetOnCustomGenRandom)
            .Event<TGenRandomNotifyEvent>("OnBeforeGenRandom", &T::GetOnBeforeGenRandom, &T::SetOnBeforeGenRandom)
            .Event<TGenRandomNotifyEvent>("OnAfterGenRandom", &T::GetOnAfterGenRandom, &T::SetOnAfterGenRandom);
    return info;
}

TKX_RandomGenerator::TKX_RandomGenerator(TComponent* AOwner) : TKX_Component(AOwner) {
    GetAbout()->SetProductName("Random Generator");
}

void TKX_RandomGenerator::GenerateRandom(GiantInt rnd, int32_t NumBits, bool top, bool bottom) {
    if (FOnBeforeGenRandom) FOnBeforeGenRandom(this, rnd);
    // Clearing after the before-event drops anything left in rnd, so the zero-sign test below sees
    // only what the custom handler wrote.
    clearg(rnd);
    if (FOnCustomGenRandom) FOnCustomGenRandom(this, rnd, NumBits, top, bottom);
    if (rnd->sign == 0) DoGenRandom(rnd, NumBits, top, bottom);
    if (FOnAfterGenRandom) FOnAfterGenRandom(this, rnd);
}

void TKX_RandomGenerator::DoGenRandom(GiantInt rnd, int32_t NumBits, bool top, bool bottom) {
    randg(rnd, NumBits, top, bottom);
}

}  // namespace kx
